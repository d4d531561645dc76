#include "HistoryLineText.h"

#include <algorithm>
#include <cstring>

#include "FixedWidthTimeText.h"
#include "HistoryLineTextFast.h"
#include "IntegerToText.h"
#include "IntegerToTextFast.h"
#include "MyDateTimeUtils.h"
#include "TimeTextInPlace.h"

namespace kor {

std::size_t LongestHistoryLine(const TimeTextSettings& settings) {
  const std::size_t designator =
      std::max(settings.AmDesignator.size(), settings.PmDesignator.size());
  // date (at most 10, as 48/74/-214; 13 are counted, three to spare), time (6 digits, 2
  // separators, a space, a designator), two values of at most 11, three spaces and CR LF.
  return 13 + 6 + 2 * settings.Separator.size() + 1 + designator +
         2 * DigitTexts::kLongestIntegerText + 3 + 2;
}

char* FormatHistoryLine(char* out, const HistoryRecord& record, const TimeTextSettings& settings) {
  out = AppendDateText(out, record.Date);
  *out++ = ' ';
  out = AppendTimeText(out, record.Seconds, settings);
  *out++ = ' ';
  out = AppendIntegerText(out, record.Value1);
  *out++ = ' ';
  out = AppendIntegerText(out, record.Value2);
  *out++ = '\r';
  *out++ = '\n';
  return out;
}

namespace {

void KeepDate(HistoryLineCache& cache, int32_t date) {
  char* end = AppendDateText(cache.DateText, date);
  *end++ = ' ';
  cache.Date = date;
  cache.DateLength = static_cast<std::size_t>(end - cache.DateText);
}

void KeepPrefix(HistoryLineCache& cache, int32_t date, uint32_t minute) {
  char* end = AppendDateText(cache.Prefix, date);
  *end++ = ' ';
  end = AppendFixedWidthMinute(end, minute, cache.Separator);
  cache.PrefixDate = date;
  cache.PrefixMinute = minute;
  cache.PrefixLength = static_cast<std::size_t>(end - cache.Prefix);
}

// The two values of a line and its CR LF, after its time.
inline char* AppendValuesAndLineEnd(char* out, const HistoryRecord& record) {
  *out++ = ' ';
  out = AppendIntegerTextFast(out, record.Value1);
  *out++ = ' ';
  out = AppendIntegerTextFast(out, record.Value2);
  *out++ = '\r';
  *out++ = '\n';
  return out;
}

// A line under any time format, the time written by AppendTimeText (which refuses a count
// outside the day).
inline char* FormatLine(char* out, const HistoryRecord& record, HistoryLineCache& cache) {
  if (record.Date != cache.Date) KeepDate(cache, record.Date);
  // A date text and its space take at most eleven bytes.
  std::memcpy(out, cache.DateText, 16);
  out = AppendTimeText(out + cache.DateLength, record.Seconds, *cache.Settings);
  return AppendValuesAndLineEnd(out, record);
}

// The date and minute whose text `cache` keeps, held in locals while lines are written, since
// the writes through `out` might otherwise be taken to change them.
struct KeptMinute {
  int32_t Date;
  uint32_t Minute;
  std::size_t Length;
};

KeptMinute KeptMinuteOf(const HistoryLineCache& cache) {
  return {cache.PrefixDate, cache.PrefixMinute, cache.PrefixLength};
}

// A line with a fixed-width time, `seconds` (the record's) within the day.
inline char* FormatFixedWidthTimeLine(char* out, const HistoryRecord& record, uint32_t seconds,
                                      HistoryLineCache& cache, KeptMinute& kept) {
  const uint32_t minute = seconds / 60;
  // Lines one after another mostly share their date and minute: the last one's text is kept.
  if (record.Date != kept.Date || minute != kept.Minute) {
    KeepPrefix(cache, record.Date, minute);
    kept = KeptMinuteOf(cache);
  }
  // The prefix takes at most seventeen bytes.
  std::memcpy(out, cache.Prefix, 24);
  out = AppendTwoDigits(out + kept.Length, seconds - minute * 60);
  return AppendValuesAndLineEnd(out, record);
}

// The lines of records whose times stand within the day, with fixed-width times, up to the
// first record whose time does not: gives how many were written.
std::size_t FormatFixedWidthTimeLines(char*& out, const unsigned char* records, std::size_t count,
                                      HistoryLineCache& cache) {
  char* end = out;
  KeptMinute kept = KeptMinuteOf(cache);
  std::size_t i = 0;
  for (; i < count; ++i) {
    const HistoryRecord record = DecodeHistoryRecord(records + i * kHistoryRecordSize);
    const auto seconds = static_cast<uint32_t>(record.Seconds);
    if (seconds >= 86400u) break;
    end = FormatFixedWidthTimeLine(end, record, seconds, cache, kept);
  }
  out = end;
  return i;
}

}  // namespace

HistoryLineCache::HistoryLineCache(const TimeTextSettings& settings)
    : Settings(&settings),
      FixedWidthTime(HasFixedWidthTime(settings)),
      Separator(FixedWidthTime ? settings.Separator[0] : ':') {
  KeepDate(*this, 0);
  KeepPrefix(*this, 0, 0);
}

char* FormatHistoryLineFast(char* out, const HistoryRecord& record, HistoryLineCache& cache) {
  const auto seconds = static_cast<uint32_t>(record.Seconds);
  // A time outside the day is left to FormatLine, which refuses it.
  if (cache.FixedWidthTime && seconds < 86400u) {
    KeptMinute kept = KeptMinuteOf(cache);
    return FormatFixedWidthTimeLine(out, record, seconds, cache, kept);
  }
  return FormatLine(out, record, cache);
}

void FormatHistoryLines(char*& out, const unsigned char* records, std::size_t count,
                        HistoryLineCache& cache) {
  if (cache.FixedWidthTime) {
    // A time outside the day is left to FormatLine, which refuses it.
    const std::size_t written = FormatFixedWidthTimeLines(out, records, count, cache);
    records += written * kHistoryRecordSize;
    count -= written;
  }
  char* end = out;
  for (std::size_t i = 0; i < count; ++i) {
    end = FormatLine(end, DecodeHistoryRecord(records + i * kHistoryRecordSize), cache);
    out = end;
  }
}

}  // namespace kor
