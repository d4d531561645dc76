#include "HistoryLineText.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "DecimalText.h"
#include "IntegerText.h"
#include "MyDateTimeUtils.h"

namespace {

// The numbers below 10,000 as text: for each, its digits without leading zeros from the lowest
// byte up (the number 0 as "0"), and the count of them in the highest byte; and the same
// numbers as four digits, leading zeros included.
struct NumberTexts {
  uint64_t Short[10000];
  uint32_t FourDigits[10000];
};

constexpr NumberTexts MakeNumberTexts() {
  NumberTexts table{};
  for (uint32_t n = 0; n < 10000; ++n) {
    const char digits[4] = {static_cast<char>('0' + n / 1000),
                            static_cast<char>('0' + n / 100 % 10),
                            static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
    const uint32_t count = n >= 1000 ? 4 : n >= 100 ? 3 : n >= 10 ? 2 : 1;
    uint64_t text = static_cast<uint64_t>(count) << 56;
    uint32_t four = 0;
    for (uint32_t i = 0; i < 4; ++i) {
      const auto digit = static_cast<uint8_t>(digits[i]);
      four |= static_cast<uint32_t>(digit) << (8 * i);
      if (i >= 4 - count) text |= static_cast<uint64_t>(digit) << (8 * (i - (4 - count)));
    }
    table.Short[n] = text;
    table.FourDigits[n] = four;
  }
  return table;
}

constexpr NumberTexts kNumberTexts = MakeNumberTexts();

// Stores the lowest `Size` bytes of `word` at `out`, the lowest byte first, on any host.
template <std::size_t Size, typename Word>
inline void StoreLowBytes(char* out, Word word) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &word, Size);
  } else {
    for (std::size_t i = 0; i < Size; ++i) out[i] = static_cast<char>(word >> (8 * i));
  }
}

// The decimal text of `n` (below 10,000) at `out`, writing up to eight bytes past it.
inline char* AppendShortNumber(char* out, uint32_t n) {
  const uint64_t text = kNumberTexts.Short[n];
  StoreLowBytes<8>(out, text);
  return out + (text >> 56);
}

// The decimal text of `value` at `out`, writing up to eight bytes past the end it gives.
inline char* AppendValueText(char* out, int32_t value) {
  uint32_t magnitude = static_cast<uint32_t>(value);
  if (value < 0) {
    *out++ = '-';
    magnitude = 0u - magnitude;
  }
  if (magnitude < 10000u) return AppendShortNumber(out, magnitude);
  if (magnitude >= 100000000u) return AppendDecimalDigits(out, magnitude);
  // Five to eight digits: the leading ones without their zeros, then the last four.
  out = AppendShortNumber(out, magnitude / 10000);
  StoreLowBytes<4>(out, kNumberTexts.FourDigits[magnitude % 10000]);
  return out + 4;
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

// The two values of a line and its CR LF, after its time.
inline char* AppendValuesAndLineEnd(char* out, const HistoryRecord& record) {
  *out++ = ' ';
  out = AppendValueText(out, record.Value1);
  *out++ = ' ';
  out = AppendValueText(out, record.Value2);
  *out++ = '\r';
  *out++ = '\n';
  return out;
}

// A line under any time format, the time written by AppendTimeText (which refuses a count
// outside the day).
inline char* FormatLine(char* out, const HistoryRecord& record, HistoryLineFormat& format) {
  if (record.Date != format.Date) KeepDate(format, record.Date);
  // A date text and its space take at most eleven bytes.
  std::memcpy(out, format.DateText, 16);
  out = AppendTimeText(out + format.DateLength, record.Seconds, *format.Settings);
  return AppendValuesAndLineEnd(out, record);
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

namespace {

// The lines of records whose times stand within the day, under the fixed time shape, up to the
// first record whose time does not: gives how many were written. The kept prefix lives in
// locals while the lines are written and goes back into `format` at the end.
std::size_t FormatFixedTimeLines(char*& out, const unsigned char* records, std::size_t count,
                                 HistoryLineFormat& format) {
  char* end = out;
  int32_t prefixDate = format.PrefixDate;
  uint32_t prefixMinute = format.PrefixMinute;
  std::size_t prefixLength = format.PrefixLength;
  std::size_t i = 0;
  for (; i < count; ++i) {
    const HistoryRecord record = DecodeHistoryRecord(records + i * kHistoryRecordSize);
    const auto seconds = static_cast<uint32_t>(record.Seconds);
    if (seconds >= 86400u) break;
    const uint32_t minute = seconds / 60;
    // Lines one after another mostly share their date and minute: the last one's text is kept.
    if (record.Date != prefixDate || minute != prefixMinute) {
      KeepPrefix(format, record.Date, minute);
      prefixDate = record.Date;
      prefixMinute = minute;
      prefixLength = format.PrefixLength;
    }
    // The prefix takes at most seventeen bytes.
    std::memcpy(end, format.Prefix, 24);
    end = AppendTwoDigits(end + prefixLength, seconds - minute * 60);
    end = AppendValuesAndLineEnd(end, record);
  }
  out = end;
  return i;
}

}  // namespace

void FormatHistoryLines(char*& out, const unsigned char* records, std::size_t count,
                        HistoryLineFormat& format) {
  if (format.FixedTime) {
    // A time outside the day is left to FormatLine, which refuses it.
    const std::size_t written = FormatFixedTimeLines(out, records, count, format);
    records += written * kHistoryRecordSize;
    count -= written;
  }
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
