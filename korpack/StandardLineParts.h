// The parts of a standard line (StandardLines.h) where they stand, and their reading from
// words of eight bytes: what the readers of standard lines share. Not installed.
//
// Everything here has internal linkage (an unnamed namespace): the readers' files are compiled
// for different instruction sets, and one out-of-line copy shared between them could hold
// instructions that the running processor lacks.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace kor {

namespace {

namespace StandardLineParts {

// Where the parts of a standard line stand, counted from its first byte:
//
//   DD/MM/YYYY HH:MM:SS v1 v2
//   0       8         16  20
//
// The minute text, the first sixteen bytes, is what the lines of one minute share; it is read as
// two words of eight bytes, "DD/MM/YY" and, from kYearHourMinuteAt, "YY HH:MM".
inline constexpr unsigned kYearHourMinuteAt = 8;
// ":SS ", the seconds of the minute and the space after the time.
inline constexpr unsigned kSecondTextAt = 16;
// The first value; the time stamp "DD/MM/YYYY HH:MM:SS " stands before it.
inline constexpr unsigned kValuesAt = 20;
// A value of a short standard line has at most eight digits: the values and the space between
// them take at most kLongestShortValuesSize bytes from kValuesAt on. Those of a same-layout line
// take at most kShortValuesSize, which one load of sixteen bytes holds.
inline constexpr unsigned kShortValueDigits = 8;
inline constexpr unsigned kLongestShortValuesSize = 2 * kShortValueDigits + 1;
inline constexpr unsigned kShortValuesSize = 16;
// The longest value of a standard line, a minus sign and nine digits.
inline constexpr unsigned kLongestValueSize = 10;
// The line feed of the shortest standard line, whose values are "0 0".
inline constexpr unsigned kShortestLineFeedAt = kValuesAt + 3;

// Eight bytes from `p`, the first in the lowest byte, on any host.
inline uint64_t LoadEightBytes(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::big) {
    uint64_t swapped = 0;
    for (int i = 0; i < 8; ++i) swapped = swapped << 8 | (word >> (8 * i) & 0xFF);
    word = swapped;
  }
  return word;
}

inline constexpr uint64_t kEachByte = 0x0101010101010101ull;
inline constexpr uint64_t kHighBits = 0x8080808080808080ull;
inline constexpr uint64_t kZeros = 0x30 * kEachByte;

// Each byte of the result has its high bit set where the byte of `offsets` (a byte XOR its
// expected character) exceeds the same byte of `limits`, and nothing else; bytes after the
// first that exceeds may be marked as well. A digit XOR '0' is 0 to 9 and no other byte is; an
// expected separator XOR itself is 0.
inline uint64_t BytesAbove(uint64_t offsets, uint64_t limits) {
  return ((offsets + (0x7F * kEachByte - limits)) | offsets) & kHighBits;
}

// "DD/MM/YY", "YY HH:MM", ":SS " of a standard line, digits as '0', and how far each byte XOR
// its expected character may go: 9 for a digit, 0 for a separator.
inline constexpr uint64_t kDateTemplate = 0x30302F30302F3030ull;      // "00/00/00"
inline constexpr uint64_t kYearTimeTemplate = 0x30303A3030203030ull;  // "00 00:00"
inline constexpr uint64_t kPairLimits = 0x0909000909000909ull;
inline constexpr uint64_t kSecondsTemplate = 0x000000002030303Aull;  // ":00 ", lower four bytes
inline constexpr uint64_t kSecondsLimits = 0x0000000000090900ull;

// Pairs of digit values (first digit in the lower byte) into two-digit numbers in the lower
// byte of each pair.
inline uint64_t DigitPairs(uint64_t digits) { return digits * 10 + (digits >> 8); }

inline uint32_t ByteAt(uint64_t word, int index) {
  return static_cast<uint32_t>(word >> (8 * index) & 0xFF);
}

// The minute text of a line as its two words: false unless it has the shape of a standard
// line's; otherwise the Date and the seconds of the hour and minute.
inline bool ReadDateAndMinute(uint64_t dayMonthYear, uint64_t yearHourMinute, int32_t& date,
                              int32_t& minuteStart) {
  const uint64_t dayMonth = dayMonthYear ^ kDateTemplate;
  const uint64_t yearTime = yearHourMinute ^ kYearTimeTemplate;
  if ((BytesAbove(dayMonth, kPairLimits) | BytesAbove(yearTime, kPairLimits)) != 0) return false;
  const uint64_t dayMonthPairs = DigitPairs(dayMonth);
  const uint64_t yearTimePairs = DigitPairs(yearTime);
  const uint32_t year = ByteAt(dayMonthPairs, 6) * 100 + ByteAt(yearTimePairs, 0);
  date = static_cast<int32_t>(year * 10000 + ByteAt(dayMonthPairs, 3) * 100 +
                              ByteAt(dayMonthPairs, 0));
  minuteStart =
      static_cast<int32_t>(ByteAt(yearTimePairs, 3) * 3600 + ByteAt(yearTimePairs, 6) * 60);
  return true;
}

// The minute text of the last line read, which the lines of a minute share, and what it gave:
// only a text of the standard shape is kept. It starts as if a line of 01/01/2000 00:00 had
// been read, so that the words kept always give the values kept.
struct MinuteCache {
  static constexpr const char* kFirst = "01/01/2000 00:00";

  MinuteCache()
      : DayMonthYear(LoadEightBytes(kFirst)),
        YearHourMinute(LoadEightBytes(kFirst + kYearHourMinuteAt)) {
    ReadDateAndMinute(DayMonthYear, YearHourMinute, Date, MinuteStart);
  }

  uint64_t DayMonthYear;
  uint64_t YearHourMinute;
  int32_t Date = 0;
  int32_t MinuteStart = 0;
};

}  // namespace StandardLineParts

}  // namespace

}  // namespace kor
