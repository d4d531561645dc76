// One record as one line of a history text file, written in place. Not installed: the caller
// makes the room (HistoryTextWriter.h is the installed writer).
#pragma once

#include <cstddef>

#include "MyTime.h"
#include "Structs.h"

namespace kor {

// The longest line (CR LF included) that AppendHistoryLine writes under `settings`.
std::size_t LongestHistoryLine(const TimeTextSettings& settings);

// Writes the record's line at `out`, nothing beyond it: the date text of Date, the time text of
// Seconds in the long time format of `settings`, Value1 and Value2 in decimal, joined by single
// spaces and ended by CR LF. Gives the end. A Seconds count outside a day raises
// EConvertError; the bytes at `out` then belong to no line.
char* AppendHistoryLine(char* out, const HistoryRecord& record, const TimeTextSettings& settings);

}  // namespace kor
