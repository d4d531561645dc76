// The time text written in place, for the line writers inside the programs. Not installed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "MyTime.h"

namespace kor {

// The most bytes AppendTimeText writes under `settings`: up to 6 digits, two separators, a
// space and the longer designator.
std::size_t LongestTimeText(const TimeTextSettings& settings);

// Writes SecondsToTimeText(seconds, settings) at `out` and returns the end; `out` needs room
// for LongestTimeText(settings) bytes. Fails as SecondsToTime, writing nothing.
char* AppendTimeText(char* out, int32_t seconds, const TimeTextSettings& settings);

}  // namespace kor
