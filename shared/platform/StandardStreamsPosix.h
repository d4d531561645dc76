// What the POSIX start-up and file layer share with the standard streams.
#pragma once

#include <cstddef>

#include "Platform.h"

namespace kor {

void MarkStandardOutputUnusable();
void DetectStandardOutputTerminal();

// Writes all of `data` to the descriptor, repeating a write that stores less than asked and
// retrying an interrupted one; a write that stores nothing ends with 101 "Disk full", and one
// that a stop request cuts short with InOutCode::kStopped.
WriteOutcome WriteAllToDescriptor(int fd, const char* data, std::size_t size);

}  // namespace kor
