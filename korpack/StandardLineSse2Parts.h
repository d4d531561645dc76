// The pieces of the parser of short standard lines with the SSE2 instructions that every
// x86-64 processor has: the classes of sixteen bytes at once, both values converted side by
// side, and a same-layout line read at the places the line before it gave. The SSE2 reader is
// these pieces in a loop; the AVX2 reader falls back on them for the lines it does not take
// four at a time. Not installed.
//
// Internal linkage throughout (an unnamed namespace), as in StandardLineParts.h: the two
// readers' files are compiled for different instruction sets.
#pragma once

#include <emmintrin.h>

#include <bit>
#include <cstdint>
#include <cstring>

#include "StandardLineParts.h"
#include "StandardLines.h"
#include "Structs.h"

namespace kor {

namespace {

using namespace StandardLineParts;

inline __m128i LoadSixteenBytes(const char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline __m128i LoadEightBytesLow(const void* p) {
  return _mm_loadl_epi64(static_cast<const __m128i*>(p));
}

// Bit i set where byte i of `bytes` is a digit. Adding 80 moves '0' to '9' to -128 to -119,
// the only bytes below -118.
inline uint32_t DigitBits(__m128i bytes) {
  const __m128i moved = _mm_add_epi8(bytes, _mm_set1_epi8(80));
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmplt_epi8(moved, _mm_set1_epi8(-118))));
}

// The mask that keeps the last `count` (0 to 8) bytes of eight.
struct LastBytesMasks {
  uint64_t Mask[9];
};

constexpr LastBytesMasks MakeLastBytesMasks() {
  LastBytesMasks masks{};
  for (int count = 1; count <= 8; ++count) masks.Mask[count] = ~0ull << (64 - 8 * count);
  return masks;
}

constexpr LastBytesMasks kLastBytes = MakeLastBytesMasks();

// The minute text of the last line read and what it gave, as this reader keeps them: Date in
// the lower half of DateAndMinute, the seconds of the hour and minute in the upper.
struct MinuteCacheSse2 {
  MinuteCacheSse2() {
    const MinuteCache first;
    Text = LoadSixteenBytes(MinuteCache::kFirst);
    DateAndMinute = HistoryRecordWord(first.Date, first.MinuteStart);
  }

  __m128i Text;
  uint64_t DateAndMinute;
};

// The layout of the last short standard line read, which a same-layout line shares.
// `ValueOthers` is the only bit of `ValuesBits` that may be a non-digit among the bytes from
// kValuesAt on: the space between the values.
struct LineLayout {
  unsigned LineFeed = kShortestLineFeedAt;  // offset of the line feed from the line's start
  unsigned End1 = 0;                        // offset of the space from kValuesAt
  unsigned Value2Load = 0;                  // offset of the second value's last eight bytes
  uint32_t ValuesBits = 0;                  // no line has the layout this starts with
  uint32_t ValueOthers = 1;
  uint32_t EndMask = 0;  // the bytes at offsets LineFeed - 1 and LineFeed, masked, as expected
  uint32_t EndBytes = 0;
  __m128i ValueMasks = _mm_setzero_si128();
};

// The rest of a short standard line whose values are known to be digits with the space between
// them at kValuesAt + `end1`, the second value's last eight bytes at offset `value2Load`, and
// `valueMasks` keeping only each value's own bytes: ":SS " and the minute text. True, with the
// record at `bytes`, where they have the standard shape. `cache` holds the minute text of a
// line read before and what it gave.
inline bool ReadShortStandardLineRest(const char* line, unsigned end1, unsigned value2Load,
                                      __m128i valueMasks, unsigned char* bytes,
                                      MinuteCacheSse2& cache) {
  // ":SS ": each byte XOR its expected character, 0 for the separators and 0 to 9 for the
  // digits; BytesAbove with kSecondsLimits, in the four bytes the text takes.
  uint32_t secondText;
  std::memcpy(&secondText, line + kSecondTextAt, sizeof secondText);
  secondText ^= static_cast<uint32_t>(kSecondsTemplate);
  constexpr auto kSecondsCarry = static_cast<uint32_t>(0x7F * kEachByte - kSecondsLimits);
  if ((((secondText + kSecondsCarry) | secondText) & static_cast<uint32_t>(kHighBits)) != 0) {
    return false;
  }
  // Each value's bytes as the last bytes of eight, XOR '0', nothing before them.
  const __m128i values =
      _mm_and_si128(_mm_xor_si128(_mm_unpacklo_epi64(LoadEightBytesLow(line + kValuesAt + end1 - 8),
                                                     LoadEightBytesLow(line + value2Load)),
                                  _mm_set1_epi8('0')),
                    valueMasks);
  // Date, hour and minute change seldom from one line to the next.
  const __m128i start = LoadSixteenBytes(line);
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(start, cache.Text)) != 0xFFFF) {
    // A line without the shape leaves the cache as it was.
    int32_t date;
    int32_t minuteStart;
    if (!ReadDateAndMinute(LoadEightBytes(line), LoadEightBytes(line + kYearHourMinuteAt), date,
                           minuteStart)) {
      return false;
    }
    cache.Text = start;
    cache.DateAndMinute = HistoryRecordWord(date, minuteStart);
  }
  // Date and Seconds as one word: the seconds of the minute added to the upper half.
  const uint32_t second = (secondText >> 8 & 0xFF) * 10 + (secondText >> 16 & 0xFF);
  const uint64_t dateAndSeconds = cache.DateAndMinute + (static_cast<uint64_t>(second) << 32);
  // Neighbours joined: digit pairs into 2-digit numbers (16 bits), those into 4-digit (32
  // bits), those into each value (64 bits); the first of each pair is the higher.
  const __m128i pairs = _mm_add_epi16(
      _mm_mullo_epi16(_mm_and_si128(values, _mm_set1_epi16(0xFF)), _mm_set1_epi16(10)),
      _mm_srli_epi16(values, 8));
  const __m128i fours = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064));
  const __m128i eights =
      _mm_add_epi64(_mm_mul_epu32(fours, _mm_set1_epi32(10000)), _mm_srli_epi64(fours, 32));
  // The two values as one word, Value1 in the lower half.
  uint64_t bothValues;
  _mm_storel_epi64(reinterpret_cast<__m128i*>(&bothValues),
                   _mm_shuffle_epi32(eights, _MM_SHUFFLE(3, 1, 2, 0)));
  EncodeHistoryRecordFast(dateAndSeconds, bothValues, bytes);
  return true;
}

// The line from `line` to its line feed at `lineFeed` (kShortestLineFeedAt to 39 bytes after
// its start), kStandardLineReach bytes readable from `line`: true, with its record at `bytes`
// and its layout in `layout`, where it is a short standard line. Every byte before the line
// feed is examined, so an earlier line feed, which would end a shorter line, fails it.
inline bool ReadShortStandardLineAndLayout(const char* line, const char* lineFeed,
                                           unsigned char* bytes, LineLayout& layout,
                                           MinuteCacheSse2& cache) {
  const bool carriageReturn = lineFeed[-1] == '\r';
  const char* const valuesEnd = lineFeed - carriageReturn;
  // Both values and the space between them run from kValuesAt to the line end: at most
  // kLongestShortValuesSize bytes, of which exactly one, the space, is not a digit, with one to
  // eight digits on each side. Bit i of `others` is set where byte kValuesAt + i is not a digit
  // (bits 17 and up always), `inValues` keeps those of the values' bytes. A layout of seventeen
  // bytes of values is never a same-layout line's: ReadSameLayoutLine sees only sixteen, and
  // bit 16 is set in what it sees.
  const uint32_t others = ~(DigitBits(LoadSixteenBytes(line + kValuesAt)) |
                            (DigitBits(LoadSixteenBytes(line + kValuesAt + 1)) & 0x8000u) << 1);
  const auto valuesLength = static_cast<unsigned>(valuesEnd - line) - kValuesAt;
  const uint32_t valuesBits = (1u << valuesLength) - 1;
  const uint32_t inValues = others & valuesBits;
  const auto end1 = static_cast<unsigned>(std::countr_zero(inValues));
  const unsigned length2 = valuesLength - end1 - 1;
  if ((inValues & (inValues - 1)) != 0 || end1 - 1 >= kShortValueDigits ||
      length2 - 1 >= kShortValueDigits || line[kValuesAt + end1] != ' ') {
    return false;
  }
  layout.LineFeed = static_cast<unsigned>(lineFeed - line);
  layout.End1 = end1;
  layout.Value2Load = kValuesAt + valuesLength - 8;
  layout.ValuesBits = valuesBits;
  layout.ValueOthers = inValues;
  // The line feed, and before it the carriage return where there is one; a digit otherwise,
  // which the values' bits examine.
  layout.EndMask = carriageReturn ? 0xFFFFu : 0xFF00u;
  layout.EndBytes = carriageReturn ? 0x0A0Du : 0x0A00u;
  layout.ValueMasks = _mm_unpacklo_epi64(LoadEightBytesLow(&kLastBytes.Mask[end1]),
                                         LoadEightBytesLow(&kLastBytes.Mask[length2]));
  return ReadShortStandardLineRest(line, end1, layout.Value2Load, layout.ValueMasks, bytes, cache);
}

// The line at `line` where it is a same-layout line of `layout`: true, with its record at
// `bytes`. Examines what ReadShortStandardLineAndLayout does, at the places the layout gives.
inline bool ReadSameLayoutLine(const char* line, const LineLayout& layout, unsigned char* bytes,
                               MinuteCacheSse2& cache) {
  uint16_t end;
  std::memcpy(&end, line + layout.LineFeed - 1, sizeof end);
  const uint32_t others = ~DigitBits(LoadSixteenBytes(line + kValuesAt));
  if (((end & layout.EndMask) != layout.EndBytes) |
          ((others & layout.ValuesBits) != layout.ValueOthers) ||
      line[kValuesAt + layout.End1] != ' ') {
    return false;
  }
  return ReadShortStandardLineRest(line, layout.End1, layout.Value2Load, layout.ValueMasks, bytes,
                                   cache);
}

// The first line feed among the sixteen bytes from kShortestLineFeedAt, where a short standard
// line has its line feed, or the byte after them where none is. Found without a branch, so
// that where one line starts never waits for a guess about where the line before it ended.
inline const char* ShortStandardLineFeed(const char* line) {
  const auto found = static_cast<uint32_t>(_mm_movemask_epi8(
      _mm_cmpeq_epi8(LoadSixteenBytes(line + kShortestLineFeedAt), _mm_set1_epi8('\n'))));
  return line + kShortestLineFeedAt + std::countr_zero(found | 0x10000u);
}

// What a reader keeps from one line to the next: the minute text of the last line read and
// what it gave, and the layout of the last short standard line.
struct LinesReadSoFar {
  MinuteCacheSse2 Cache;
  LineLayout Layout;
};

// Reads short standard lines one at a time from `line`, their records from record `read` on
// at `records`, while there is room for `room` records and a line starts no later than `last`
// (kStandardLineReach bytes readable from there), and where `stopAfterRun` is not 0, until
// that many same-layout lines in a row have been read (then true). Gives the start of the first
// line not read in `line` and counts the lines read on in `read`; `so` holds what the lines read
// before left and then what these leave. Kept in locals meanwhile, so that a record stored
// never makes them read again.
template <unsigned stopAfterRun>
inline bool ReadLinesOneAtATime(const char*& line, const char* last, unsigned char* records,
                                std::size_t room, std::size_t& read, LinesReadSoFar& so) {
  const char* at = line;
  std::size_t lines = read;
  MinuteCacheSse2 cache = so.Cache;
  LineLayout layout = so.Layout;
  unsigned run = 0;
  bool runRead = false;
  if (lines < room && at <= last) {
    for (;;) {
      unsigned char* const bytes = records + lines * kHistoryRecordSize;
      if (ReadSameLayoutLine(at, layout, bytes, cache)) {
        // Where the line ends is known before it is read: the next line waits for nothing.
        at += layout.LineFeed + 1;
        if (stopAfterRun != 0 && ++run == stopAfterRun) {
          ++lines;
          runRead = true;
          break;
        }
      } else {
        const char* const lineFeed = ShortStandardLineFeed(at);
        if (!ReadShortStandardLineAndLayout(at, lineFeed, bytes, layout, cache)) break;
        at = lineFeed + 1;
        run = 0;
      }
      if (++lines == room || at > last) break;
    }
  }
  so.Cache = cache;
  so.Layout = layout;
  line = at;
  read = lines;
  return runRead;
}

}  // namespace

}  // namespace kor
