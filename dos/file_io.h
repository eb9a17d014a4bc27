// Inside the file layer: what the opening, reading and writing of file blocks share.
#pragma once

#include "dos/dos.h"

// A block that is not open may not be read or written (an internal fault).
void require_open(const FileBlock &block);
// Writes the bytes waiting in the block's buffer.
void flush_output(FileBlock &block);
// Writes a block's gathered contents over its file, putting the old contents back on failure.
void write_in_place(FileBlock &block);
// A new run remembers no file yet.
void forget_remembered_files();
