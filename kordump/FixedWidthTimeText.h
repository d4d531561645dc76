// Fixed-width time: the time text under a 24-hour clock with leading zeros and a one-character
// separator, HH?MM?SS, eight characters for every time of day. Since each part then stands at
// the same place in every time, the writer of many lines keeps the text up to the minute from
// one line to the next and writes only the seconds after it. The general writer of every
// format is AppendTimeText (MyTime.h); these give the same text.
#pragma once

#include <cstdint>

#include "IntegerToTextFast.h"
#include "MyTime.h"

namespace kor {

// True where every time of day under `settings` is written as a fixed-width time.
inline bool HasFixedWidthTime(const TimeTextSettings& settings) {
  return settings.Clock24 && settings.LeadingZero && settings.Separator.size() == 1;
}

// Writes the hour and minute of `minute` (minutes since midnight, below 1440) as HH?MM?, the
// part of the fixed-width time that every second of that minute shares.
inline char* AppendFixedWidthMinute(char* out, uint32_t minute, char separator) {
  out = AppendTwoDigits(out, minute / 60);
  *out++ = separator;
  out = AppendTwoDigits(out, minute % 60);
  *out++ = separator;
  return out;
}

// Writes a time of day 0 to 86399 as the fixed-width time HH?MM?SS. The caller has checked
// the range.
inline char* AppendFixedWidthTime(char* out, uint32_t seconds, char separator) {
  out = AppendFixedWidthMinute(out, seconds / 60, separator);
  return AppendTwoDigits(out, seconds % 60);
}

}  // namespace kor
