// Appending to an output file that must never keep a partial unit (a record or a line).
#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform.h"

namespace kor {

// How many of the first `stored` bytes of `data` form whole units.
using WholeUnitsFunction = std::size_t (*)(const char* data, std::size_t stored);

// Writes `size` bytes of `data` at the end of `file`, which holds `fileSize` bytes, and adds
// what it keeps to `fileSize`. When the write stops early, the file is cut back to its last
// whole unit; the outcome then says how many bytes of `data` the file keeps and why it stopped.
WriteOutcome AppendWholeUnits(FileHandle file, std::uint64_t& fileSize, const char* data,
                              std::size_t size, WholeUnitsFunction wholeUnits);

}  // namespace kor
