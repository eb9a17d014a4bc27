// The FILEs of the command line: what each names as the program reads it, and why one is
// refused before anything is done with it.
#pragma once

#include <string>

#include "dos/host_paths.h"

class Host;

// A FILE as the program reads it, after binding the host: the word arrives in the locale's
// encoding, texts inside are Shift-JIS.
FileArgument file_argument(Host &host, const std::string &file);

// Why a FILE cannot be opened or made as a worksheet; empty when it can. An existing file that
// begins with a UTF-8 byte order mark is UTF-8 text from another tool, which a load would take as
// Shift-JIS: it is refused with the way to bring it in.
std::string refusal(const std::string &file, const FileArgument &argument);

// The whole host file; false, with errno set, when it cannot be read (a directory among others).
// Read with the system's calls: the C++ streams would bring their locale machinery into the
// program, whose start-up then costs a few hundred kilobytes more memory.
bool read_whole_file(const std::string &path, std::string &text);
