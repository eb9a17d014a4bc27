// The byte order mark test and its refusal, shared by the command line and the worksheet load.
#include "files/byte_order_mark.h"

#include <sys/types.h>

#include "dos/dos.h"
#include "dos/host.h"

bool begins_with_byte_order_mark(const std::string &host_path) {
  int fd = dos_host().open_read(host_path);
  if (fd < 0) return false;
  char head[3];
  ssize_t n = dos_host().read(fd, head, sizeof head);
  dos_host().close(fd);
  return n == sizeof head && std::string_view(head, sizeof head) == UTF8_BYTE_ORDER_MARK;
}

std::string byte_order_mark_refusal(std::string_view name) {
  return "UTF-8 text (byte order mark), not Shift-JIS: mta --import " + std::string(name) +
         " WORKSHEET";
}
