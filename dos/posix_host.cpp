// The host over POSIX.
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "dos/host.h"

namespace {
// Has to run straight after the failing call, before another call can overwrite errno; ENOENT (2)
// comes back as -2.
int fail() { return -errno; }

// Filled by ignore_file_size_signal and given back in the child of run_command; it means something
// only while file_size_signal_ignored is true.
struct sigaction file_size_action_at_start {};
bool file_size_signal_ignored = false;

// 1 s and 500000000 ns give 1500000000; the cast comes before the product so that it is computed
// in 64 bits.
int64_t nanoseconds(const struct timespec &time) {
  return static_cast<int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// Leaves entry.name alone, since a stat result holds no name: stat takes it from the path,
// read_entries from the directory, and stat_handle keeps what the caller had.
void fill_entry(const struct stat &st, HostEntry &entry) {
  entry.is_directory = S_ISDIR(st.st_mode);
  entry.is_regular = S_ISREG(st.st_mode);
  entry.writable = (st.st_mode & S_IWUSR) != 0;
  entry.links = static_cast<uint64_t>(st.st_nlink);
  entry.size = static_cast<uint64_t>(st.st_size);
  entry.mtime = st.st_mtime;
  entry.device = st.st_dev;
  entry.inode = st.st_ino;
  entry.modified_ns = nanoseconds(st.st_mtim);
  entry.changed_ns = nanoseconds(st.st_ctim);
  // Drops the file type and keeps the permission, set-ID and sticky bits, the form that
  // copy_attributes hands to fchmod: 0100644 becomes 0644.
  entry.mode = st.st_mode & 07777;
  entry.owner = st.st_uid;
  entry.group = st.st_gid;
}
} // namespace

int Host::open_read(const std::string &path) {
  // O_NONBLOCK keeps a FIFO from blocking the open; callers open regular files only.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fail();
  struct stat st;
  int status = fstat(fd, &st);
  if (status != 0 || !S_ISREG(st.st_mode)) {
    // Taken before the close, which could change errno. A directory opens for reading without an
    // error, so it is turned away here.
    int err = status != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : EACCES;
    ::close(fd);
    return -err;
  }
  // The flag served only the open; reads through the descriptor then block as usual.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

int Host::create_new(const std::string &path) {
  // The umask cuts 0666 down, so 022 gives 0644.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  return fd < 0 ? fail() : fd;
}

int Host::create_unnamed(const std::string &directory) {
  // Until link_unnamed names it, the file vanishes when its descriptor is closed.
  int fd = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  return fd < 0 ? fail() : fd;
}

// Through /proc, as linkat with AT_EMPTY_PATH needs a privilege.
int Host::link_unnamed(int fd, const std::string &path) {
  std::string proc = "/proc/self/fd/" + std::to_string(fd);
  // The flag makes the link point at the open file, not at the symbolic link in /proc that stands
  // for it.
  if (linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  // ENOENT can mean a missing target directory or a missing /proc; only the second is worth
  // another try through the descriptor itself.
  if (errno != ENOENT || access("/proc/self/fd", F_OK) == 0) return fail();
  return linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0 ? 0 : fail();
}

int Host::open_in_place(const std::string &path) {
  // Without O_CREAT a missing file is an error, and without O_TRUNC the old contents stay until
  // they are written over.
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fail();
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -EACCES;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

ssize_t Host::read(int fd, void *buffer, size_t count) {
  for (;;) {
    ssize_t n = ::read(fd, buffer, count);
    if (n >= 0) return n;
    if (errno != EINTR) return fail();
  }
}

ssize_t Host::write(int fd, const void *buffer, size_t count) {
  for (;;) {
    ssize_t n = ::write(fd, buffer, count);
    // The count may be smaller than asked; write_all in dos/file_write.cpp goes on with the rest.
    if (n >= 0) return n;
    if (errno != EINTR) return fail();
  }
}

int Host::seek(int fd, uint64_t offset) {
  return lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0 ? fail() : 0;
}
int Host::truncate(int fd, uint64_t size) {
  return ftruncate(fd, static_cast<off_t>(size)) == 0 ? 0 : fail();
}
int Host::sync(int fd) { return fsync(fd) == 0 ? 0 : fail(); }
int Host::sync_directory(const std::string &path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return fail();
  // Settled before the close, so that the close cannot replace the errno of fsync.
  int result = fsync(fd) == 0 ? 0 : fail();
  ::close(fd);
  return result;
}
int Host::close(int fd) { return ::close(fd) == 0 ? 0 : fail(); }
int Host::rename(const std::string &from, const std::string &to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : fail();
}
// The owner first: a change of owner clears the set-user-ID bits that the mode then gives back.
int Host::copy_attributes(int fd, const HostEntry &model) {
  struct stat st;
  if (fstat(fd, &st) != 0) return fail();
  // Skipped when both already match; when fchown fails, the mode is left as it was.
  if ((st.st_uid != model.owner || st.st_gid != model.group) &&
      fchown(fd, model.owner, model.group) != 0)
    return -EPERM;
  return fchmod(fd, model.mode) == 0 ? 0 : fail();
}

int Host::make_directory(const std::string &path) {
  return mkdir(path.c_str(), 0700) == 0 ? 0 : fail();
}

void Host::hold_termination(bool hold) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  // A signal that arrives while held stays pending and is delivered on release. Holds do not nest:
  // one release ends them all.
  sigprocmask(hold ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}
int Host::unlink(const std::string &path) { return ::unlink(path.c_str()) == 0 ? 0 : fail(); }

std::string Host::real_path(const std::string &path) {
  // With a null buffer realpath allocates the result, hence the free below.
  char *real = realpath(path.c_str(), nullptr);
  if (!real) return path;
  std::string result(real);
  std::free(real);
  return result;
}

int Host::stat(const std::string &path, HostEntry &entry) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return fail();
  auto slash = path.find_last_of('/');
  entry.name = slash == std::string::npos ? path : path.substr(slash + 1);
  fill_entry(st, entry);
  return 0;
}

int Host::stat_handle(int fd, HostEntry &entry) {
  struct stat st;
  if (fstat(fd, &st) != 0) return fail();
  fill_entry(st, entry);
  return 0;
}

bool Host::name_taken(const std::string &path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

namespace {

// Reads a directory's entries; each is looked at with stat when examine says so (a link is
// followed, and an entry that cannot be examined, a dangling link, is left out).
int read_entries(const std::string &path, std::vector<HostEntry> &entries,
                 bool (*examine)(const struct dirent &)) {
  // Cleared before the open, so a failure leaves an empty list and not the previous one.
  entries.clear();
  DIR *dir = opendir(path.c_str());
  if (!dir) return fail();
  while (struct dirent *d = readdir(dir)) {
    HostEntry entry;
    entry.name = d->d_name;
    struct stat st;
    if (examine(*d)) {
      if (fstatat(dirfd(dir), d->d_name, &st, 0) != 0) continue;
      fill_entry(st, entry);
    } else {
      // The other fields keep their defaults here, such as size 0 and writable true.
      entry.is_directory = d->d_type == DT_DIR;
      entry.is_regular = d->d_type == DT_REG;
    }
    entries.push_back(std::move(entry));
  }
  closedir(dir);
  return 0;
}

} // namespace

int Host::list_directory(const std::string &path, std::vector<HostEntry> &entries) {
  return read_entries(path, entries, [](const struct dirent &) { return true; });
}

// A link or an entry of unknown kind is examined as list_directory examines it, so that both
// leave out the same entries (a dangling link).
int Host::list_names(const std::string &path, std::vector<HostEntry> &entries) {
  return read_entries(path, entries, [](const struct dirent &d) {
    return d.d_type == DT_LNK || d.d_type == DT_UNKNOWN;
  });
}

int Host::probe_directory(const std::string &path) {
  DIR *dir = opendir(path.c_str());
  if (!dir) return fail();
  closedir(dir);
  return 0;
}

int Host::run_command(const std::string &shell, const std::string &command) {
  pid_t pid = fork();
  if (pid < 0) return fail();
  if (pid == 0) {
    // An ignored signal stays ignored across exec, so the command would otherwise inherit it.
    if (file_size_signal_ignored) sigaction(SIGXFSZ, &file_size_action_at_start, nullptr);
    execl(shell.c_str(), shell.c_str(), "-c", command.c_str(), static_cast<char *>(nullptr));
    // Reached only when execl fails; _exit keeps the child from flushing output buffers copied
    // from the parent.
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return fail();
  // An exit with 3 gives 3; an end by any signal gives 128, without telling which.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

std::string Host::current_directory() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

int64_t Host::clock_ns() {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  return nanoseconds(now);
}

const char *Host::environment(const char *name) { return std::getenv(name); }

uint32_t Host::user_id() { return geteuid(); }

void ignore_file_size_signal() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  // The flag is set only when the old action was really stored. A second call would store the
  // ignoring action as the one at start.
  file_size_signal_ignored = sigaction(SIGXFSZ, &ignore, &file_size_action_at_start) == 0;
}
