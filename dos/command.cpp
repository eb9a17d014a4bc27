// Starting a program through the command interpreter: COMSPEC, or /bin/sh when it is not set,
// as "COMSPEC -c command". The terminal is handed to the child while it runs.
#include "dos/command.h"

#include <cerrno>

#include "console/screen.h"
#include "core/app_state.h"
#include "dos/dos.h"
#include "dos/dos_entries.h"
#include "dos/errors.h"
#include "dos/host.h"

bool run_command(std::string_view command_line) {
  error_text.clear();
  const char *comspec = dos_host().environment("COMSPEC");
  std::string shell = comspec && *comspec ? comspec : "/bin/sh";
  HostEntry entry;
  if (int error = dos_host().stat(shell, entry); error < 0 || !entry.is_regular) {
    set_service_error(DosService::Run,
                      dos_error_number(error < 0 ? -error : EACCES, DosService::Run));
    return false;
  }
  screen_device().suspend();
  int status = dos_host().run_command(shell, std::string(command_line));
  end_directory_action();
  screen_device().resume();
  if (status < 0) set_service_error(DosService::Run, dos_error_number(-status, DosService::Run));
  return status == 0;
}
