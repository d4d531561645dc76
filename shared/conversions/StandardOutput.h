// The one buffered text channel to standard output.
//
// Usage, help, version, not-found and progress texts and echoed lines all pass through it.
// Its buffer holds 128 bytes. It is written out after every write when standard output is a
// terminal, otherwise when the buffer is full, before the failure report and when the program
// ends. Echoed lines, which come in blocks, go straight through after what the buffer holds.
//
// A program of its own that calls the whole-file conversions (ConvertTextFile,
// ConvertRecordFile) must call FlushStandardOutput before it ends: only the converter programs
// write the buffer out at their end, so that otherwise the last progress lines, up to 128
// bytes, are lost. The channel is one for the whole process, not to be used by two threads at
// once.
#pragma once

#include <cstddef>
#include <string_view>

namespace kor {

// Raises EInOutError 105 when the process has no usable standard output, or the code of a
// failed write.
void WriteStandardOutput(std::string_view text);

// Writes out what the buffer holds, then `text` straight to standard output, for a large text
// whose caller must know how much of it arrived. Sets `reached` to how many bytes of `text`
// reached standard output and gives the I/O code that stopped it (0 when all did, 105 when
// there is no usable standard output). Raises nothing.
int WriteStandardOutputThrough(std::string_view text, std::size_t& reached);

// Writes out what the buffer holds.
void FlushStandardOutput();

// The same where a failure report follows: a failure to write, or a stop, is not raised.
void FlushStandardOutputQuietly() noexcept;

inline constexpr std::string_view kLineEnd = "\r\n";

}  // namespace kor
