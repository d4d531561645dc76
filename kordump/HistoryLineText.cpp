#include "HistoryLineText.h"

#include <algorithm>

#include "FixedTimeText.h"
#include "IntegerText.h"
#include "MyDateTimeUtils.h"

std::size_t LongestHistoryLine(const TimeTextSettings& settings) {
  const std::size_t designator =
      std::max(settings.AmDesignator.size(), settings.PmDesignator.size());
  // date (at most 13), time (6 digits, 2 separators, a space, a designator), two values of at
  // most 11, three spaces and CR LF.
  return 13 + 6 + 2 * settings.Separator.size() + 1 + designator + 2 * 11 + 3 + 2;
}

char* FormatHistoryLine(char* out, const HistoryRecord& record, const TimeTextSettings& settings) {
  out = AppendDateText(out, record.Date);
  *out++ = ' ';
  if (HasFixedTimeShape(settings) && static_cast<uint32_t>(record.Seconds) < 86400u) {
    out = AppendFixedTimeText(out, static_cast<uint32_t>(record.Seconds), settings.Separator[0]);
  } else {
    out = AppendTimeText(out, record.Seconds, settings);
  }
  *out++ = ' ';
  out = AppendIntegerText(out, record.Value1);
  *out++ = ' ';
  out = AppendIntegerText(out, record.Value2);
  *out++ = '\r';
  *out++ = '\n';
  return out;
}
