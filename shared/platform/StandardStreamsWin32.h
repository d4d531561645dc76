// What the Windows file layer shares with the standard streams.
#pragma once

#include <cstddef>

#include "Platform.h"

namespace kor {

// How a write that stores fewer bytes than asked goes on.
enum class ShortWrite {
  IsDiskFull,  // a file: it ends at once with 101 "Disk full"
  Repeat,      // a pipe or a device: the rest is written again, and only a write that stores
               // nothing ends with 101
};

// For a pipe, the most bytes of whole units that one write carries (Platform.h,
// PipeWriteLimit); 0 for any other kind of handle.
std::size_t PipeWriteLimitOfHandle(void* handle);

// Gives standard output up: from now on it is no usable standard output, so that nothing more
// reaches the file it leads to (an input or an output of the run).
void GiveUpStandardOutput();

// Writes `data` to the handle (a HANDLE). A failed write ends with the system's own code.
WriteOutcome WriteAllToHandle(void* handle, const char* data, std::size_t size,
                              ShortWrite shortWrite);

}  // namespace kor
