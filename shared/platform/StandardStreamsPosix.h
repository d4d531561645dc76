// What the POSIX start-up and file layer share with the standard streams.
#pragma once

#include <sys/stat.h>

#include <cstddef>

#include "Platform.h"

namespace kor {

// Gives standard output up: every later write to it fails with 105.
void MarkStandardOutputUnusable();

// Looks at standard output now, if it has not been looked at yet: whether it is open for
// writing (one open for reading only, or a directory, is no usable standard output), a
// terminal, a pipe. Once a process; its first use looks as well.
void LookAtStandardOutput();

// The status of the file standard output writes to, as looked at; null when it is not open
// for writing.
const struct stat* WritableStandardOutputStatus();

// PIPE_BUF for a pipe or a FIFO, 0 for anything else (Platform.h, PipeWriteLimit).
std::size_t PipeWriteLimitOf(int fd);

// Writes all of `data` to the descriptor, repeating a write that stores less than asked and
// retrying an interrupted one; a write that stores nothing ends with 101 "Disk full", and one
// that a stop request cuts short with InOutCode::kStopped. After a stop request, a write that
// the descriptor does not take at once is given up with InOutCode::kStopped. `stop` is the
// caller's stop check; null looks at the program's stop requests (Platform.h).
WriteOutcome WriteAllToDescriptor(int fd, const char* data, std::size_t size,
                                  StopCheck* stop = nullptr);

}  // namespace kor
