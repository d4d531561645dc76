#include "HistoryLineText.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "ConverterErrors.h"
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

char* AppendHistoryLine(char* out, const HistoryRecord& record, const TimeTextSettings& settings) {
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

// The prefix's date text is the one the general lines keep: made again only when the date
// changes, so that a new minute of the same date writes only its hour and minute.
void KeepPrefix(HistoryLineCache& cache, int32_t date, uint32_t minute) {
  if (date != cache.Date) KeepDate(cache, date);
  std::memcpy(cache.Prefix, cache.DateText, sizeof cache.DateText);
  char* end = AppendFixedWidthMinute(cache.Prefix + cache.DateLength, minute, cache.Separator);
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
inline char* AppendLine(char* out, const HistoryRecord& record, HistoryLineCache& cache) {
  if (record.Date != cache.Date) KeepDate(cache, record.Date);
  // A date text and its space take at most eleven bytes.
  std::memcpy(out, cache.DateText, 16);
  out = AppendTimeText(out + cache.DateLength, record.Seconds, *cache.Settings);
  return AppendValuesAndLineEnd(out, record);
}

// The text of the kept date and minute as the loop below holds it: three words of eight bytes
// (the text is at most seventeen bytes, the rest of them belongs to no line) and its length.
struct PrefixWords {
  uint64_t Words[3];
  std::size_t Length;
};

PrefixWords PrefixWordsOf(const HistoryLineCache& cache) {
  PrefixWords prefix;
  std::memcpy(prefix.Words, cache.Prefix, sizeof prefix.Words);
  prefix.Length = cache.PrefixLength;
  return prefix;
}

inline char* AppendPrefix(char* out, const PrefixWords& prefix) {
  std::memcpy(out, &prefix.Words[0], 8);
  std::memcpy(out + 8, &prefix.Words[1], 8);
  std::memcpy(out + 16, &prefix.Words[2], 8);
  return out + prefix.Length;
}

// A time of day and its date as one word (HistoryRecordWord): the seconds in the lower half.
inline uint64_t TimeWord(int32_t date, int32_t seconds) { return HistoryRecordWord(seconds, date); }

// The TimeWord of the record at `record`: on a little-endian host the record's first eight
// bytes with their halves swapped.
inline uint64_t TimeWordAt(const unsigned char* record) {
  if constexpr (std::endian::native == std::endian::little) {
    uint64_t word;
    std::memcpy(&word, record, sizeof word);
    return std::rotl(word, 32);
  }
  const HistoryRecord decoded = DecodeHistoryRecord(record);
  return TimeWord(decoded.Date, decoded.Seconds);
}

// The two values of the record at `record` as one word (HistoryRecordWord): Value1 in the
// lower half. On a little-endian host the record's last eight bytes.
inline uint64_t ValuesWordAt(const unsigned char* record) {
  if constexpr (std::endian::native == std::endian::little) {
    uint64_t word;
    std::memcpy(&word, record + 8, sizeof word);
    return word;
  }
  const HistoryRecord decoded = DecodeHistoryRecord(record);
  return HistoryRecordWord(decoded.Value1, decoded.Value2);
}

// One value of a line, given as its 32 bits: from the table where it has one to four digits,
// as most values have, from the table and four digits more where it has five to eight, and
// otherwise (a sign, nine or ten digits) as every other line writes it.
inline char* AppendValueFast(char* out, uint32_t value) {
  if (value < 10000u) [[likely]] {
    return DigitTexts::AppendShortDigits<true>(out, value);
  }
  if (value < 100000000u) return DigitTexts::AppendDigitsBelow100Million<true>(out, value);
  return AppendIntegerTextFast(out, static_cast<int32_t>(value));
}

// The lines of records whose times stand within the day, with fixed-width times, up to the
// first record whose time does not: gives how many were written.
//
// The lines of one minute are written by an inner loop that holds all it needs in locals, so
// that the compiler keeps them in registers however the stores through `end` might alias the
// cache, and that calls nothing. A record's Date and Seconds are taken as one word
// (TimeWordAt): less the word of the kept date and the first second of the kept minute, it is
// below 60 exactly where the date is the kept date and the time falls in the kept minute (a
// second before it borrows from the date's half), and it is then the second of that minute.
// Only where it is not is the minute worked out, once, and its text kept.
std::size_t AppendFixedWidthTimeLines(char*& out, const unsigned char* records, std::size_t count,
                                      HistoryLineCache& cache) {
  char* end = out;
  const unsigned char* const last = records + count * kHistoryRecordSize;
  const unsigned char* at = records;
  while (at != last) {
    const uint64_t minuteWord =
        TimeWord(cache.PrefixDate, static_cast<int32_t>(cache.PrefixMinute * 60));
    const PrefixWords prefix = PrefixWordsOf(cache);
    uint64_t time = 0;
    for (; at != last; at += kHistoryRecordSize) {
      time = TimeWordAt(at);
      const uint64_t intoMinute = time - minuteWord;
      if (intoMinute >= 60) break;
      const uint64_t values = ValuesWordAt(at);
      end = AppendPrefix(end, prefix);
      end = AppendTwoDigits(end, static_cast<uint32_t>(intoMinute));
      *end++ = ' ';
      end = AppendValueFast(end, static_cast<uint32_t>(values));
      *end++ = ' ';
      end = AppendValueFast(end, static_cast<uint32_t>(values >> 32));
      *end++ = '\r';
      *end++ = '\n';
    }
    if (at == last) break;
    // Another minute or date, or a time outside the day: the halves of the record's word are
    // its Seconds and its Date.
    const auto seconds = static_cast<uint32_t>(time);
    if (seconds >= uint32_t{kSecondsPerDay}) break;
    KeepPrefix(cache, static_cast<int32_t>(static_cast<uint32_t>(time >> 32)), seconds / 60);
  }
  out = end;
  return static_cast<std::size_t>(at - records) / kHistoryRecordSize;
}

}  // namespace

HistoryLineCache::HistoryLineCache(const TimeTextSettings& settings)
    : Settings(&settings),
      FixedWidthTime(HasFixedWidthTime(settings)),
      Separator(FixedWidthTime ? settings.Separator[0] : ':') {
  KeepDate(*this, 0);
  KeepPrefix(*this, 0, 0);
}

void AppendHistoryLines(char*& out, const unsigned char* records, std::size_t count,
                        HistoryLineCache& cache) {
  std::size_t written = 0;
  // A time outside the day is left to AppendLine, which refuses it.
  if (cache.FixedWidthTime) written = AppendFixedWidthTimeLines(out, records, count, cache);
  char* end = out;
  try {
    for (; written < count; ++written) {
      end = AppendLine(end, DecodeHistoryRecord(records + written * kHistoryRecordSize), cache);
      out = end;
    }
  } catch (EConvertError& error) {
    // The time conversion refused this record's Seconds: the error says how many records'
    // lines stand before it.
    error.SetRecord(written);
    error.SetField(HistoryField::Seconds);
    throw;
  }
}

}  // namespace kor
