// The fast path of the time text for the fixed shape HH?MM?SS (see HasFixedTimeShape).
#pragma once

#include <cstdint>

#include "DecimalText.h"

// Writes a time of day 0 to 86399 as HH, separator, MM, separator, SS. The caller has checked
// the range.
inline char* AppendFixedTimeText(char* out, uint32_t seconds, char separator) {
  const uint32_t hour = seconds / 3600;
  const uint32_t rest = seconds % 3600;
  out = AppendTwoDigits(out, hour);
  *out++ = separator;
  out = AppendTwoDigits(out, rest / 60);
  *out++ = separator;
  return AppendTwoDigits(out, rest % 60);
}
