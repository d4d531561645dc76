// read_asc and write_asc: history texts as arrays of RECORD_DTYPE, by exactly the rules of
// korpack and kordump (HistoryTextParser, HistoryTextWriter), without the interpreter lock
// while they convert.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <string>

namespace kor::python {

// The records of a history text: `source` is the text itself (bytes, bytearray, memoryview or
// any other contiguous buffer) or the name of a history text file (str or os.PathLike), which
// is read in pieces, so that memory stays at the size of the result. The first failing line
// raises ConvertError with its line and field; a file that another process changes while it
// is read raises OSError 32, as korpack refuses it.
pybind11::array ReadHistoryTextSource(const pybind11::handle& source);

// The time texts write_asc writes: "round-trip" (24-hour clock, leading zero, ":", which
// read_asc and korpack read back into the same counts) or "locale" (the user's locale, read as
// kordump reads it).
inline constexpr const char* kRoundTripTimeFormat = "round-trip";
inline constexpr const char* kLocaleTimeFormat = "locale";

// Creates or empties the history text file `path` and writes the lines of `records`, an array
// of RECORD_DTYPE, as kordump writes them. A Seconds count outside the day raises ConvertError
// naming the record's 0-based index; the file then holds exactly the complete lines of the
// records before it.
void WriteHistoryTextFile(const pybind11::handle& path, const pybind11::handle& records,
                          const std::string& timeFormat);

}  // namespace kor::python
