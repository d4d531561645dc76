// The portable reader of standard lines: words of eight bytes, no instructions beyond those of
// every target. Built on every target.
#include <bit>
#include <cstdint>
#include <cstring>

#include "StandardLineParts.h"
#include "StandardLines.h"
#include "Structs.h"
#include "TextToIntegerFast.h"

namespace kor {

using namespace StandardLineParts;

namespace {

// The high bits of the eight bytes of `flags` (nothing else set) as the eight low bits.
inline uint32_t FlagBits(uint64_t flags) {
  return static_cast<uint32_t>((flags * 0x0002040810204081ull) >> 56);
}

// ":SS " of a line: false unless it has the standard shape; otherwise the seconds of the
// minute.
inline bool ReadSecond(const char* line, int32_t& second) {
  const uint64_t word = (LoadEightBytes(line + kSecondTextAt) & 0xFFFFFFFFull) ^ kSecondsTemplate;
  if (BytesAbove(word, kSecondsLimits) != 0) return false;
  second = static_cast<int32_t>(ByteAt(DigitPairs(word), 1));
  return true;
}

// The time stamp "DD/MM/YYYY HH:MM:SS " of a line: false unless it has the standard shape;
// otherwise its Date and Seconds.
inline bool ReadTimeStamp(const char* line, int32_t& date, int32_t& seconds) {
  int32_t minuteStart;
  int32_t second;
  if (!ReadDateAndMinute(LoadEightBytes(line), LoadEightBytes(line + kYearHourMinuteAt), date,
                         minuteStart) ||
      !ReadSecond(line, second)) {
    return false;
  }
  seconds = minuteStart + second;
  return true;
}

// The short standard line at `line`: gives the next line's start, with its record in
// `record`, or null for any other line.
inline const char* ReadShortStandardLine(const char* line, HistoryRecord& record,
                                         MinuteCache& cache) {
  // Which of the seventeen bytes after the time stamp are not digits gives both values' ends.
  const uint64_t digits1 = LoadEightBytes(line + kValuesAt) ^ kZeros;
  const uint64_t digits2 = LoadEightBytes(line + kValuesAt + 8) ^ kZeros;
  const auto last = static_cast<unsigned char>(line[kValuesAt + kShortValuesSize] - '0');
  const uint32_t others = FlagBits(BytesAbove(digits1, 9 * kEachByte)) |
                          FlagBits(BytesAbove(digits2, 9 * kEachByte)) << 8 |
                          static_cast<uint32_t>(last > 9) << kShortValuesSize |
                          1u << kLongestShortValuesSize;
  // The space after the first value, and the end of the second, from kValuesAt.
  const auto end1 = static_cast<unsigned>(std::countr_zero(others));
  const auto end2 = static_cast<unsigned>(std::countr_zero(others & (~1u << end1)));
  const unsigned length2 = end2 - end1 - 1;
  if (end1 - 1 >= kShortValueDigits || length2 - 1 >= kShortValueDigits ||
      line[kValuesAt + end1] != ' ') {
    return nullptr;
  }
  const char* next = line + kValuesAt + end2 + 1;
  if (next[-1] == '\r') {
    if (*next != '\n') return nullptr;
    ++next;
  } else if (next[-1] != '\n') {
    return nullptr;
  }
  // Date, hour and minute change seldom from one line to the next.
  const uint64_t dayMonthYear = LoadEightBytes(line);
  const uint64_t yearHourMinute = LoadEightBytes(line + kYearHourMinuteAt);
  if (dayMonthYear != cache.DayMonthYear || yearHourMinute != cache.YearHourMinute) {
    // A line without the shape leaves the cache as it was.
    if (!ReadDateAndMinute(dayMonthYear, yearHourMinute, cache.Date, cache.MinuteStart)) {
      return nullptr;
    }
    cache.DayMonthYear = dayMonthYear;
    cache.YearHourMinute = yearHourMinute;
  }
  int32_t second;
  if (!ReadSecond(line, second)) return nullptr;
  record.Date = cache.Date;
  record.Seconds = cache.MinuteStart + second;
  record.Value1 = static_cast<int32_t>(DigitValuesToInteger(digits1, static_cast<int>(end1)));
  const uint64_t digitsOf2 = LoadEightBytes(line + kValuesAt + end1 + 1) ^ kZeros;
  record.Value2 = static_cast<int32_t>(DigitValuesToInteger(digitsOf2, static_cast<int>(length2)));
  return next;
}

// Any standard line, short or not (a sign or nine digits in a value): one value after the
// other.
const char* ReadStandardLine(const char* line, HistoryRecord& record) {
  HistoryRecord read;
  if (!ReadTimeStamp(line, read.Date, read.Seconds)) return nullptr;
  const char* p = ReadDecimalText(line + kValuesAt, read.Value1);
  if (p == nullptr || *p != ' ') return nullptr;
  p = ReadDecimalText(p + 1, read.Value2);
  if (p == nullptr) return nullptr;
  if (*p == '\r') ++p;
  if (*p != '\n') return nullptr;
  record = read;
  return p + 1;
}

}  // namespace

const char* ParseStandardLineAt(const char* line, HistoryRecord& record) {
  MinuteCache cache;
  if (const char* next = ReadShortStandardLine(line, record, cache)) return next;
  return ReadStandardLine(line, record);
}

const char* ParseShortStandardLinesPortable(const char* text, const char* last,
                                            unsigned char* records, std::size_t room,
                                            std::size_t& count) {
  std::size_t read = 0;
  HistoryRecord record;
  MinuteCache cache;
  while (read < room && text <= last) {
    const char* next = ReadShortStandardLine(text, record, cache);
    if (next == nullptr) break;
    EncodeHistoryRecord(record, records + read * kHistoryRecordSize);
    ++read;
    text = next;
  }
  count = read;
  return text;
}

bool ParseStandardLine(std::string_view raw, HistoryRecord& record) {
  // The longest standard line: the time stamp, two of the longest values, a space and a CR.
  constexpr std::size_t kLongest = kValuesAt + kLongestValueSize + 1 + kLongestValueSize + 1;
  if (raw.size() > kLongest) return false;
  char line[kStandardLineReach] = {};
  // An empty view may have no bytes behind it at all; nothing is copied then.
  if (!raw.empty()) std::memcpy(line, raw.data(), raw.size());
  line[raw.size()] = '\n';
  return ParseStandardLineAt(line, record) == line + raw.size() + 1;
}

}  // namespace kor
