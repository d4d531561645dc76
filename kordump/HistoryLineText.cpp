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
// changes, so that a new hour of the same date writes only its two digits. A date text and
// its space take at most eleven bytes, the prefix at most thirteen.
void KeepPrefix(HistoryLineCache& cache, int32_t date, uint32_t hour) {
  if (date != cache.Date) KeepDate(cache, date);
  std::memcpy(cache.Prefix, cache.DateText, sizeof cache.Prefix);
  char* end = AppendTwoDigits(cache.Prefix + cache.DateLength, hour);
  cache.PrefixDate = date;
  cache.PrefixHour = hour;
  cache.PrefixLength = static_cast<std::size_t>(end - cache.Prefix);
}

// The bytes that follow a value in its line: a space after Value1, CR LF after Value2 (stored
// as four bytes, two past the line's end).
template <bool Last>
inline char* AppendValueEnd(char* out) {
  if constexpr (Last) {
    std::memcpy(out, "\r\n\0", 4);
    return out + 2;
  }
  *out = ' ';
  return out + 1;
}

// One value of a line and what follows it, given as the value's 32 bits: from the table where
// it has one to four digits, as most values have; from the table and four digits more where it
// has five to eight; and otherwise (a sign, nine or ten digits) as every other line writes it.
// Up to seven bytes past the end are overwritten.
template <bool Last>
inline char* AppendValueFast(char* out, uint32_t value,
                             const DigitTexts::NumberTexts& texts = DigitTexts::kNumberTexts) {
  if (value < 10000u) [[likely]] {
    return AppendValueEnd<Last>(DigitTexts::AppendShortDigits<true>(out, value, texts));
  }
  if (value < 100000000u) {
    // value / 10000 for every value below 100,000,000, by a multiplier that fits an
    // instruction's 32-bit immediate, so that no register holds it.
    const auto high = static_cast<uint32_t>(uint64_t{value} * 109951163u >> 40);
    out = DigitTexts::AppendShortDigits<true>(out, high, texts);
    return AppendValueEnd<Last>(DigitTexts::AppendFourDigits(out, value - high * 10000u, texts));
  }
  return AppendValueEnd<Last>(AppendIntegerTextFast(out, static_cast<int32_t>(value)));
}

// The high digits (all but the last four) of the last value of five to eight digits written at
// one place of the line, kept from one line to the next, since the values of a history mostly
// move by less than 10,000 from one line to the next.
struct KeptHighDigits {
  uint32_t Base = 0;       // the high digits' value times 10,000; 0 keeps none
  uint64_t Text = 0;       // their text, as eight bytes to be stored whole
  std::size_t Length = 0;  // how many they are
};

// AppendValueFast, with a value of five to eight digits whose high digits are those kept
// written from the kept text, and the high digits of any other one kept.
template <bool Last>
inline char* AppendValueFast(char* out, uint32_t value, const DigitTexts::NumberTexts& texts,
                             KeptHighDigits& kept) {
  if (value < 10000u) [[likely]] {
    return AppendValueEnd<Last>(DigitTexts::AppendShortDigits<true>(out, value, texts));
  }
  // Below 10,000 where the high digits are the kept ones: never where none are kept, as the
  // value is at least 10,000 here, nor where it has more than eight digits.
  const uint32_t low = value - kept.Base;
  if (low < 10000u) {
    std::memcpy(out, &kept.Text, sizeof kept.Text);
    return AppendValueEnd<Last>(DigitTexts::AppendFourDigits(out + kept.Length, low, texts));
  }
  if (value < 100000000u) {
    const auto high = static_cast<uint32_t>(uint64_t{value} * 109951163u >> 40);
    const char* text = texts.Short[high];
    kept.Base = high * 10000u;
    std::memcpy(&kept.Text, text, sizeof kept.Text);
    kept.Length = static_cast<unsigned char>(text[7]);
    std::memcpy(out, text, 8);
    return AppendValueEnd<Last>(
        DigitTexts::AppendFourDigits(out + kept.Length, value - kept.Base, texts));
  }
  return AppendValueEnd<Last>(AppendIntegerTextFast(out, static_cast<int32_t>(value)));
}

// The two values of a line and its CR LF, after its time and the space that ends it.
inline char* AppendValuesAndLineEnd(char* out, const HistoryRecord& record) {
  out = AppendValueFast<false>(out, static_cast<uint32_t>(record.Value1));
  return AppendValueFast<true>(out, static_cast<uint32_t>(record.Value2));
}

// A line under any time format, the time written by AppendTimeText (which refuses a count
// outside the day).
inline char* AppendLine(char* out, const HistoryRecord& record, HistoryLineCache& cache) {
  if (record.Date != cache.Date) KeepDate(cache, record.Date);
  // A date text and its space take at most eleven bytes.
  std::memcpy(out, cache.DateText, 16);
  out = AppendTimeText(out + cache.DateLength, record.Seconds, *cache.Settings);
  *out++ = ' ';
  return AppendValuesAndLineEnd(out, record);
}

// The minute, second and space after the prefix: ?MM?SS and a space, stored as eight bytes.
inline char* AppendMinuteAndSecond(char* out, uint32_t secondOfHour, uint64_t separators,
                                   const FixedWidthTimeTexts::MinuteAndSecondTexts& texts =
                                       FixedWidthTimeTexts::kMinuteAndSecondTexts) {
  const uint64_t word = MinuteAndSecondWord(secondOfHour, separators, texts);
  std::memcpy(out, &word, sizeof word);
  return out + 7;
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

// Value1 (`Offset` 8) or Value2 (12) of the record at `record` as its 32 bits. On a
// little-endian host the record's four bytes there, taken apart so that each comes zero-extended.
template <std::size_t Offset>
inline uint32_t ValueAt(const unsigned char* record) {
  if constexpr (std::endian::native == std::endian::little) {
    uint32_t value;
    std::memcpy(&value, record + Offset, sizeof value);
    return value;
  }
  const HistoryRecord decoded = DecodeHistoryRecord(record);
  return static_cast<uint32_t>(Offset == 8 ? decoded.Value1 : decoded.Value2);
}

// The lines of records whose times stand within the day, with fixed-width times, up to the
// first record whose time does not: gives how many were written. `Colon` where the separator
// is ':', the table's own, so that its entries are stored as they stand.
//
// The lines of one hour are written by an inner loop that holds all it needs in locals, so
// that the compiler keeps them in registers however the stores through `end` might alias the
// cache, and that calls nothing. A record's Date and Seconds are taken as one word
// (TimeWordAt): less the word of the kept date and the first second of the kept hour, it is
// below 3600 exactly where the date is the kept date and the time falls in the kept hour (a
// second before it borrows from the date's half), and it is then the second of that hour,
// whose minute and second are one entry of a table. A new minute thus costs nothing; only
// where the hour or the date changes is the hour worked out, once, and its text kept.
template <bool Colon>
std::size_t AppendFixedWidthTimeLinesWith(char*& out, const unsigned char* records,
                                          std::size_t count, HistoryLineCache& cache) {
  char* end = out;
  const unsigned char* const last = records + count * kHistoryRecordSize;
  const unsigned char* at = records;
  const uint64_t separators = Colon ? 0 : cache.Separators;
  // The tables through the cache's pointers, which the compiler keeps in registers where it
  // would work out the address of a table of its own at each use.
  const DigitTexts::NumberTexts& numberTexts = *cache.NumberTexts;
  const FixedWidthTimeTexts::MinuteAndSecondTexts& timeTexts = *cache.TimeTexts;
  while (at != last) {
    // The word of the kept date and hour, added negated.
    const uint64_t hourWord =
        TimeWord(cache.PrefixDate,
                 static_cast<int32_t>(cache.PrefixHour * FixedWidthTimeTexts::kSecondsPerHour));
    const uint64_t minusHourWord = 0 - hourWord;
    uint64_t prefix[2];
    std::memcpy(prefix, cache.Prefix, sizeof prefix);
    const std::size_t prefixLength = cache.PrefixLength;
    uint64_t intoHour = 0;
    // The high digits of each value, kept for the lines of the hour.
    KeptHighDigits high1;
    KeptHighDigits high2;
    for (; at != last; at += kHistoryRecordSize) {
      intoHour = TimeWordAt(at) + minusHourWord;
      if (intoHour >= FixedWidthTimeTexts::kSecondsPerHour) break;
      std::memcpy(end, prefix, sizeof prefix);
      end = AppendMinuteAndSecond(end + prefixLength, static_cast<uint32_t>(intoHour), separators,
                                  timeTexts);
      end = AppendValueFast<false>(end, ValueAt<8>(at), numberTexts, high1);
      end = AppendValueFast<true>(end, ValueAt<12>(at), numberTexts, high2);
    }
    if (at == last) break;
    // Another hour or date, or a time outside the day: the record's time word given back.
    const uint64_t time = intoHour + hourWord;
    const auto seconds = static_cast<uint32_t>(time);
    if (seconds >= uint32_t{kSecondsPerDay}) break;
    KeepPrefix(cache, static_cast<int32_t>(time >> 32),
               seconds / FixedWidthTimeTexts::kSecondsPerHour);
  }
  out = end;
  return static_cast<std::size_t>(at - records) / kHistoryRecordSize;
}

std::size_t AppendFixedWidthTimeLines(char*& out, const unsigned char* records, std::size_t count,
                                      HistoryLineCache& cache) {
  if (cache.Separator == ':')
    return AppendFixedWidthTimeLinesWith<true>(out, records, count, cache);
  return AppendFixedWidthTimeLinesWith<false>(out, records, count, cache);
}

}  // namespace

HistoryLineCache::HistoryLineCache(const TimeTextSettings& settings)
    : Settings(&settings),
      FixedWidthTime(HasFixedWidthTime(settings)),
      Separator(FixedWidthTime ? settings.Separator[0] : ':'),
      Separators(MinuteAndSecondSeparators(Separator)) {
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
