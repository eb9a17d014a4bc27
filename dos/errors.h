// Inside the file layer: the error texts of the services, chosen by DOS error number, and the
// DOS error number that a POSIX error stands for.
#pragma once

enum class DosService { Open, Create, ChangeDirectory, Run };

constexpr int DOS_FILE_NOT_FOUND = 2;
constexpr int DOS_PATH_NOT_FOUND = 3;
constexpr int DOS_TOO_MANY_FILES = 4;
constexpr int DOS_ACCESS_DENIED = 5;
constexpr int DOS_INVALID_DRIVE = 15;
constexpr int DOS_NOT_READY = 21;

int dos_error_number(int posix_errno, DosService service);
// error_text := the service's text for the DOS error number.
void set_service_error(DosService service, int dos_error);
