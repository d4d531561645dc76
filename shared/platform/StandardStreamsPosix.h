// What the POSIX start-up and file layer share with the standard streams.
#pragma once

#include <cstddef>

#include "Platform.h"

namespace kor {

void MarkStandardOutputUnusable();
void DetectStandardOutputTerminal();

// PIPE_BUF for a pipe or a FIFO, 0 for anything else (Platform.h, PipeWriteLimit).
std::size_t PipeWriteLimitOf(int fd);

// Writes all of `data` to the descriptor, repeating a write that stores less than asked and
// retrying an interrupted one; a write that stores nothing ends with 101 "Disk full", and one
// that a stop request cuts short with InOutCode::kStopped. After a stop request, a write that
// the descriptor does not take at once is given up with InOutCode::kStopped.
WriteOutcome WriteAllToDescriptor(int fd, const char* data, std::size_t size);

}  // namespace kor
