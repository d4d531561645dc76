// The one buffered text channel to standard output.
//
// Usage, help, version, not-found and progress texts and echoed lines all pass through it.
// It is written out after every write when standard output is a terminal, otherwise when the
// buffer is full, before the failure report and when the program ends.
#pragma once

#include <string_view>

// Raises EInOutError 105 when the process has no usable standard output, or the code of a
// failed write.
void WriteStandardOutput(std::string_view text);

// Writes out what the buffer holds.
void FlushStandardOutput();

inline constexpr std::string_view kLineEnd = "\r\n";
