#include "HistoryLineText.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "DecimalDigits.h"
#include "FixedTimeText.h"
#include "IntegerText.h"
#include "MyDateTimeUtils.h"

namespace {

// "0000" to "9999": the four digits of every number below 10,000, leading zeros included.
struct FourDigitTexts {
  char Text[10000][4];
};

constexpr FourDigitTexts MakeFourDigitTexts() {
  FourDigitTexts table{};
  for (int n = 0; n < 10000; ++n) {
    table.Text[n][0] = static_cast<char>('0' + n / 1000);
    table.Text[n][1] = static_cast<char>('0' + n / 100 % 10);
    table.Text[n][2] = static_cast<char>('0' + n / 10 % 10);
    table.Text[n][3] = static_cast<char>('0' + n % 10);
  }
  return table;
}

constexpr FourDigitTexts kFourDigitTexts = MakeFourDigitTexts();

inline uint64_t LoadFourDigits(uint32_t n) {
  uint32_t word;
  std::memcpy(&word, kFourDigitTexts.Text[n], sizeof word);
  if constexpr (std::endian::native == std::endian::big) {
    word = word >> 24 | (word >> 8 & 0xFF00u) | (word << 8 & 0xFF0000u) | word << 24;
  }
  return word;
}

// The eight decimal digits of `n` (below 100,000,000), leading zeros included, as characters,
// the first in the lowest byte.
inline uint64_t EightDigits(uint32_t n) {
  return LoadFourDigits(n / 10000) | LoadFourDigits(n % 10000) << 32;
}

inline void StoreEightBytes(char* out, uint64_t word) {
  if constexpr (std::endian::native == std::endian::big) {
    for (int i = 0; i < 8; ++i) out[i] = static_cast<char>(word >> (8 * i));
  } else {
    std::memcpy(out, &word, sizeof word);
  }
}

// The decimal text of `value` at `out`, writing up to eight bytes past the end it gives.
inline char* AppendValueText(char* out, int32_t value) {
  uint32_t magnitude = static_cast<uint32_t>(value);
  if (value < 0) {
    *out++ = '-';
    magnitude = 0u - magnitude;
  }
  if (magnitude >= 100000000u) return AppendDecimalDigits(out, magnitude);
  const uint64_t digits = EightDigits(magnitude);
  // Leading zeros are dropped; the last digit always stays.
  const int zeros = std::countr_zero((digits ^ 0x3030303030303030ull) | 1ull << 56) / 8;
  StoreEightBytes(out, digits >> (8 * zeros));
  return out + (8 - zeros);
}

}  // namespace

std::size_t LongestHistoryLine(const TimeTextSettings& settings) {
  const std::size_t designator =
      std::max(settings.AmDesignator.size(), settings.PmDesignator.size());
  // date (at most 13), time (6 digits, 2 separators, a space, a designator), two values of at
  // most 11, three spaces and CR LF.
  return 13 + 6 + 2 * settings.Separator.size() + 1 + designator + 2 * 11 + 3 + 2;
}

namespace {

void KeepDate(HistoryLineFormat& format, int32_t date) {
  char* end = AppendDateText(format.DateText, date);
  *end++ = ' ';
  format.Date = date;
  format.DateLength = static_cast<std::size_t>(end - format.DateText);
}

void KeepPrefix(HistoryLineFormat& format, int32_t date, uint32_t minute) {
  char* end = AppendDateText(format.Prefix, date);
  *end++ = ' ';
  end = AppendTwoDigits(end, minute / 60);
  *end++ = format.Separator;
  end = AppendTwoDigits(end, minute % 60);
  *end++ = format.Separator;
  format.PrefixDate = date;
  format.PrefixMinute = minute;
  format.PrefixLength = static_cast<std::size_t>(end - format.Prefix);
}

inline char* FormatLine(char* out, const HistoryRecord& record, HistoryLineFormat& format) {
  const auto seconds = static_cast<uint32_t>(record.Seconds);
  if (format.FixedTime && seconds < 86400u) {
    // Lines one after another mostly share their date and minute: the last one's text is kept.
    const uint32_t minute = seconds / 60;
    if (record.Date != format.PrefixDate || minute != format.PrefixMinute) {
      KeepPrefix(format, record.Date, minute);
    }
    // The prefix takes at most seventeen bytes.
    std::memcpy(out, format.Prefix, 24);
    out = AppendTwoDigits(out + format.PrefixLength, seconds - minute * 60);
  } else {
    if (record.Date != format.Date) KeepDate(format, record.Date);
    // A date text and its space take at most eleven bytes.
    std::memcpy(out, format.DateText, 16);
    out = AppendTimeText(out + format.DateLength, record.Seconds, *format.Settings);
  }
  *out++ = ' ';
  out = AppendValueText(out, record.Value1);
  *out++ = ' ';
  out = AppendValueText(out, record.Value2);
  *out++ = '\r';
  *out++ = '\n';
  return out;
}

}  // namespace

void StartHistoryLineFormat(HistoryLineFormat& format, const TimeTextSettings& settings) {
  format.Settings = &settings;
  format.FixedTime = HasFixedTimeShape(settings);
  format.Separator = format.FixedTime ? settings.Separator[0] : ':';
  KeepDate(format, 0);
  KeepPrefix(format, 0, 0);
}

char* FormatHistoryLine(char* out, const HistoryRecord& record, HistoryLineFormat& format) {
  unsigned char bytes[kHistoryRecordSize];
  EncodeHistoryRecord(record, bytes);
  FormatHistoryLines(out, bytes, 1, format);
  return out;
}

void FormatHistoryLines(char*& out, const unsigned char* records, std::size_t count,
                        HistoryLineFormat& format) {
  char* end = out;
  for (std::size_t i = 0; i < count; ++i) {
    end = FormatLine(end, DecodeHistoryRecord(records + i * kHistoryRecordSize), format);
    out = end;
  }
}

char* FormatHistoryLine(char* out, const HistoryRecord& record, const TimeTextSettings& settings) {
  HistoryLineFormat format;
  StartHistoryLineFormat(format, settings);
  char line[128 + kHistoryLineOverrun];
  const char* end = line;
  if (LongestHistoryLine(settings) <= 128) {
    end = FormatHistoryLine(line, record, format);
  } else {
    // A designator too long for the line buffer: written piece by piece.
    char* p = AppendDateText(out, record.Date);
    *p++ = ' ';
    p = AppendTimeText(p, record.Seconds, settings);
    *p++ = ' ';
    p = AppendIntegerText(p, record.Value1);
    *p++ = ' ';
    p = AppendIntegerText(p, record.Value2);
    *p++ = '\r';
    *p++ = '\n';
    return p;
  }
  const auto length = static_cast<std::size_t>(end - line);
  std::memcpy(out, line, length);
  return out + length;
}
