#include "HistoryLineFields.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "IntegerText.h"
#include "MyDateTimeUtils.h"
#include "MyTime.h"

namespace {

// Removes the next field, up to and including its first space, from the front of `rest`.
std::string_view TakeField(std::string_view& rest) {
  const std::size_t space = rest.find(' ');
  if (space == std::string_view::npos) return {};
  const std::string_view field = rest.substr(0, space + 1);
  rest.remove_prefix(space + 1);
  return field;
}

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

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

constexpr uint64_t kEachByte = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x8080808080808080ull;
constexpr uint64_t kZeros = 0x30 * kEachByte;

// Each byte of the result has its high bit set where the byte of `offsets` (a byte XOR its
// expected character) exceeds the same byte of `limits`, and nothing else; bytes after the
// first that exceeds may be marked as well. A digit XOR '0' is 0 to 9 and no other byte is; an
// expected separator XOR itself is 0.
inline uint64_t BytesAbove(uint64_t offsets, uint64_t limits) {
  return ((offsets + (0x7F * kEachByte - limits)) | offsets) & kHighBits;
}

// The high bits of the eight bytes of `flags` (nothing else set) as the eight low bits.
inline uint32_t FlagBits(uint64_t flags) {
  return static_cast<uint32_t>((flags * 0x0002040810204081ull) >> 56);
}

// "DD/MM/YY", "YY HH:MM", ":SS " of the standard line, digits as '0', and how far each byte
// XOR its expected character may go: 9 for a digit, 0 for a separator.
constexpr uint64_t kDateTemplate = 0x30302F30302F3030ull;      // "00/00/00"
constexpr uint64_t kYearTimeTemplate = 0x30303A3030203030ull;  // "00 00:00"
constexpr uint64_t kPairLimits = 0x0909000909000909ull;
constexpr uint64_t kSecondsTemplate = 0x000000002030303Aull;  // ":00 " in the lower four bytes
constexpr uint64_t kSecondsLimits = 0x0000000000090900ull;

// Pairs of digit values (first digit in the lower byte) into two-digit numbers in the lower
// byte of each pair.
inline uint64_t DigitPairs(uint64_t digits) { return digits * 10 + (digits >> 8); }

inline uint32_t ByteAt(uint64_t word, int index) {
  return static_cast<uint32_t>(word >> (8 * index) & 0xFF);
}

// The number of `count` digits (1 to 8) whose values stand in the lowest bytes of `digits`,
// the first digit lowest.
inline uint32_t DigitsValue(uint64_t digits, int count) {
  // The digits move to the top bytes; the bytes shifted in are leading zeros. Each step then
  // joins neighbours: byte pairs into 2-digit numbers, those into 4-digit, those into 8-digit.
  uint64_t word = digits << (64 - 8 * count);
  word = (word * (1 + (10ull << 8)) >> 8) & 0x00FF00FF00FF00FFull;
  word = (word * (1 + (100ull << 16)) >> 16) & 0x0000FFFF0000FFFFull;
  return static_cast<uint32_t>(word * (1 + (10000ull << 32)) >> 32);
}

// The first sixteen bytes of a line, "DD/MM/YYYY HH:MM", as two words: false unless they have
// the standard shape; otherwise the Date and the seconds of the hour and minute.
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

// ":SS " at bytes 16 to 19 of a line: false unless it has the standard shape; otherwise the
// seconds of the minute.
inline bool ReadSecond(const char* line, int32_t& second) {
  const uint64_t word = (LoadEightBytes(line + 16) & 0xFFFFFFFFull) ^ kSecondsTemplate;
  if (BytesAbove(word, kSecondsLimits) != 0) return false;
  second = static_cast<int32_t>(ByteAt(DigitPairs(word), 1));
  return true;
}

// The fixed part "DD/MM/YYYY HH:MM:SS " of a line: false unless it has the standard shape;
// otherwise its Date and Seconds.
inline bool ReadFixedPart(const char* line, int32_t& date, int32_t& seconds) {
  int32_t minuteStart;
  int32_t second;
  if (!ReadDateAndMinute(LoadEightBytes(line), LoadEightBytes(line + 8), date, minuteStart) ||
      !ReadSecond(line, second)) {
    return false;
  }
  seconds = minuteStart + second;
  return true;
}

// The first sixteen bytes of the last line read, which the lines of a minute share, and what
// they gave: only bytes that had the standard shape are kept.
struct MinuteCache {
  uint64_t DayMonthYear = 0;
  uint64_t YearHourMinute = 0;
  int32_t Date = 0;
  int32_t MinuteStart = 0;
};

void StartMinuteCache(MinuteCache& cache) {
  constexpr const char* kFirst = "01/01/2000 00:00";
  cache.DayMonthYear = LoadEightBytes(kFirst);
  cache.YearHourMinute = LoadEightBytes(kFirst + 8);
  ReadDateAndMinute(cache.DayMonthYear, cache.YearHourMinute, cache.Date, cache.MinuteStart);
}

// The common line: the fixed part, two values without a sign of one to eight digits, taking
// with the space between them at most the sixteen bytes after the fixed part, and LF or CR LF.
// Gives the next line's start, or null for any other line.
inline const char* ReadCommonLine(const char* line, HistoryRecord& record, MinuteCache& cache) {
  // Which of the sixteen bytes after the fixed part are not digits gives both values' ends.
  const uint64_t digits1 = LoadEightBytes(line + 20) ^ kZeros;
  const uint64_t digits2 = LoadEightBytes(line + 28) ^ kZeros;
  const uint32_t others = FlagBits(BytesAbove(digits1, 9 * kEachByte)) |
                          FlagBits(BytesAbove(digits2, 9 * kEachByte)) << 8 | 0x10000u;
  const auto end1 = static_cast<unsigned>(std::countr_zero(others));
  const auto end2 = static_cast<unsigned>(std::countr_zero(others & (~1u << end1)));
  const unsigned length2 = end2 - end1 - 1;
  if (end1 - 1 >= 8 || length2 - 1 >= 8 || line[20 + end1] != ' ') return nullptr;
  const char* next = line + 21 + end2;
  if (next[-1] == '\r') {
    if (*next != '\n') return nullptr;
    ++next;
  } else if (next[-1] != '\n') {
    return nullptr;
  }
  // Date, hour and minute change seldom from one line to the next.
  const uint64_t dayMonthYear = LoadEightBytes(line);
  const uint64_t yearHourMinute = LoadEightBytes(line + 8);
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
  record.Value1 = static_cast<int32_t>(DigitsValue(digits1, static_cast<int>(end1)));
  const uint64_t value2 = LoadEightBytes(line + 21 + end1) ^ kZeros;
  record.Value2 = static_cast<int32_t>(DigitsValue(value2, static_cast<int>(length2)));
  return next;
}

#if defined(__SSE2__)

// The same common line read with the SSE2 instructions that every x86-64 processor has: the
// classes of 32 bytes at once, both values converted side by side.

inline __m128i LoadSixteenBytes(const char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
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

inline __m128i LoadEightBytesLow(const void* p) {
  return _mm_loadl_epi64(static_cast<const __m128i*>(p));
}

// Where the parts of a common line stand, as the last line read gave them: lines of a history
// mostly share it. `ValueOthers` is the only bit of `ValuesBits` that may be a non-digit among
// bytes 20 and on: the space between the values.
struct CommonLineShape {
  unsigned LineFeed = 23;  // offset of the line feed from the line's start
  unsigned End1 = 0;       // offset of the space from byte 20
  unsigned Value2Load = 0;
  uint32_t ValuesBits = 0;  // no line has the shape this starts with
  uint32_t ValueOthers = 1;
  uint32_t EndMask = 0;  // the bytes at offsets LineFeed - 1 and LineFeed, masked, as expected
  uint32_t EndBytes = 0;
  __m128i ValueMasks = _mm_setzero_si128();
};

// The rest of a common line whose values are known to be digits with the space between them
// at byte 20 + `end1`, the second value's last eight bytes at offset `value2Load`, and
// `valueMasks` keeping only each value's own bytes: ":SS " and the first sixteen bytes. True,
// with the record at `bytes`, where they have the standard shape. `cachedStart` holds the
// first sixteen bytes of a line read before, `dateAndMinute` what they gave: Date in the
// lower half, the seconds of the hour and minute in the upper.
inline bool ReadCommonLineRest(const char* line, unsigned end1, unsigned value2Load,
                               __m128i valueMasks, unsigned char* bytes, __m128i& cachedStart,
                               uint64_t& dateAndMinute) {
  // ":SS " at bytes 16 to 19: each byte XOR its expected character, 0 for the separators and
  // 0 to 9 for the digits.
  uint32_t secondText;
  std::memcpy(&secondText, line + 16, sizeof secondText);
  secondText ^= 0x2030303Au;
  if ((((secondText + 0x7F76767Fu) | secondText) & 0x80808080u) != 0) return false;
  // Each value's bytes as the last bytes of eight, XOR '0', nothing before them.
  const __m128i values =
      _mm_and_si128(_mm_xor_si128(_mm_unpacklo_epi64(LoadEightBytesLow(line + 12 + end1),
                                                     LoadEightBytesLow(line + value2Load)),
                                  _mm_set1_epi8('0')),
                    valueMasks);
  // Date, hour and minute change seldom from one line to the next.
  const __m128i start = LoadSixteenBytes(line);
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(start, cachedStart)) != 0xFFFF) {
    // A line without the shape leaves the cache as it was.
    int32_t date;
    int32_t minuteStart;
    if (!ReadDateAndMinute(LoadEightBytes(line), LoadEightBytes(line + 8), date, minuteStart)) {
      return false;
    }
    cachedStart = start;
    dateAndMinute = static_cast<uint32_t>(date) |
                    static_cast<uint64_t>(static_cast<uint32_t>(minuteStart)) << 32;
  }
  const uint32_t second = (secondText >> 8 & 0xFF) * 10 + (secondText >> 16 & 0xFF);
  const uint64_t first = dateAndMinute + (static_cast<uint64_t>(second) << 32);
  std::memcpy(bytes, &first, sizeof first);
  // Neighbours joined: digit pairs into 2-digit numbers (16 bits), those into 4-digit (32
  // bits), those into each value (64 bits); the first of each pair is the higher.
  const __m128i pairs = _mm_add_epi16(
      _mm_mullo_epi16(_mm_and_si128(values, _mm_set1_epi16(0xFF)), _mm_set1_epi16(10)),
      _mm_srli_epi16(values, 8));
  const __m128i fours = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064));
  const __m128i eights =
      _mm_add_epi64(_mm_mul_epu32(fours, _mm_set1_epi32(10000)), _mm_srli_epi64(fours, 32));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(bytes + 8),
                   _mm_shuffle_epi32(eights, _MM_SHUFFLE(3, 1, 2, 0)));
  return true;
}

// The line from `line` to its line feed at `lineFeed` (23 to 39 bytes after its start), 64
// bytes readable from `line`: true, with its record at `bytes` and its parts' places in
// `shape`, where it has the common form that ReadCommonLine takes. Every byte before the line
// feed is examined, so an earlier line feed, which would end a shorter line, fails it.
inline bool ReadCommonLineSse2(const char* line, const char* lineFeed, unsigned char* bytes,
                               CommonLineShape& shape, __m128i& cachedStart,
                               uint64_t& dateAndMinute) {
  const bool carriageReturn = lineFeed[-1] == '\r';
  const char* const valuesEnd = lineFeed - carriageReturn;
  // Both values and the space between them run from byte 20 to the line end: at most sixteen
  // bytes, of which exactly one, the space, is not a digit, with one to eight digits on each
  // side. Bit i of `others` is set where byte 20 + i is not a digit (bits 16 and up always),
  // `inValues` keeps those of the values' bytes.
  const uint32_t others = ~DigitBits(LoadSixteenBytes(line + 20));
  const auto valuesLength = static_cast<unsigned>(valuesEnd - line) - 20;
  const uint32_t valuesBits = (1u << valuesLength) - 1;
  const uint32_t inValues = others & valuesBits;
  const auto end1 = static_cast<unsigned>(std::countr_zero(inValues));
  const unsigned length2 = valuesLength - end1 - 1;
  if ((inValues & (inValues - 1)) != 0 || end1 - 1 >= 8 || length2 - 1 >= 8 ||
      line[20 + end1] != ' ') {
    return false;
  }
  shape.LineFeed = static_cast<unsigned>(lineFeed - line);
  shape.End1 = end1;
  shape.Value2Load = valuesLength + 12;
  shape.ValuesBits = valuesBits;
  shape.ValueOthers = inValues;
  // The line feed, and before it the carriage return where there is one; a digit otherwise,
  // which the values' bits examine.
  shape.EndMask = carriageReturn ? 0xFFFFu : 0xFF00u;
  shape.EndBytes = carriageReturn ? 0x0A0Du : 0x0A00u;
  shape.ValueMasks = _mm_unpacklo_epi64(LoadEightBytesLow(&kLastBytes.Mask[end1]),
                                        LoadEightBytesLow(&kLastBytes.Mask[length2]));
  return ReadCommonLineRest(line, end1, shape.Value2Load, shape.ValueMasks, bytes, cachedStart,
                            dateAndMinute);
}

// The line at `line` where it has the `shape` of the line read before it: true, with its
// record at `bytes`, where it is a common line of that shape. Examines what
// ReadCommonLineSse2 does, at the places the shape gives.
inline bool ReadCommonLineOfShape(const char* line, const CommonLineShape& shape,
                                  unsigned char* bytes, __m128i& cachedStart,
                                  uint64_t& dateAndMinute) {
  uint16_t end;
  std::memcpy(&end, line + shape.LineFeed - 1, sizeof end);
  const uint32_t others = ~DigitBits(LoadSixteenBytes(line + 20));
  if (((end & shape.EndMask) != shape.EndBytes) |
          ((others & shape.ValuesBits) != shape.ValueOthers) ||
      line[20 + shape.End1] != ' ') {
    return false;
  }
  return ReadCommonLineRest(line, shape.End1, shape.Value2Load, shape.ValueMasks, bytes,
                            cachedStart, dateAndMinute);
}

// The first line feed among bytes 23 to 38 of a line, where a common line has its line feed,
// or the byte after them where none is. Found without a branch, so that where one line starts
// never waits for a guess about where the line before it ended.
inline const char* CommonLineFeed(const char* line) {
  const auto found = static_cast<uint32_t>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(LoadSixteenBytes(line + 23), _mm_set1_epi8('\n'))));
  return line + 23 + std::countr_zero(found | 0x10000u);
}

// ParseCommonLines with SSE2.
const char* ParseCommonLinesSse2(const char* text, const char* last, unsigned char* records,
                                 std::size_t room, std::size_t& count) {
  std::size_t read = 0;
  const char* line = text;
  if (room != 0 && text <= last) {
    MinuteCache cache;
    StartMinuteCache(cache);
    __m128i cachedStart = LoadSixteenBytes("01/01/2000 00:00");
    uint64_t dateAndMinute = static_cast<uint32_t>(cache.Date) |
                             static_cast<uint64_t>(static_cast<uint32_t>(cache.MinuteStart)) << 32;
    CommonLineShape shape;
    for (;;) {
      unsigned char* const bytes = records + read * kHistoryRecordSize;
      if (ReadCommonLineOfShape(line, shape, bytes, cachedStart, dateAndMinute)) {
        // Where the line ends is known before it is read: the next line waits for nothing.
        line += shape.LineFeed + 1;
      } else {
        const char* const lineFeed = CommonLineFeed(line);
        if (!ReadCommonLineSse2(line, lineFeed, bytes, shape, cachedStart, dateAndMinute)) break;
        line = lineFeed + 1;
      }
      if (++read == room || line > last) break;
    }
  }
  count = read;
  return line;
}
#endif

// EncodeHistoryRecord, as two stores of eight bytes on a little-endian host.
inline void StoreRecord(const HistoryRecord& record, unsigned char* bytes) {
  if constexpr (std::endian::native == std::endian::little) {
    const uint64_t first = static_cast<uint32_t>(record.Date) |
                           static_cast<uint64_t>(static_cast<uint32_t>(record.Seconds)) << 32;
    const uint64_t second = static_cast<uint32_t>(record.Value1) |
                            static_cast<uint64_t>(static_cast<uint32_t>(record.Value2)) << 32;
    std::memcpy(bytes, &first, sizeof first);
    std::memcpy(bytes + 8, &second, sizeof second);
  } else {
    EncodeHistoryRecord(record, bytes);
  }
}

// Reads one value at `p`: an optional minus sign and one to nine digits. Gives the first byte
// after its digits, or null where no digit follows or more than nine do.
inline const char* ReadValue(const char* p, int32_t& value) {
  const bool negative = *p == '-';
  p += negative;
  uint32_t magnitude = 0;
  int count = 0;
  while (count < 10 && static_cast<unsigned char>(*p - '0') < 10) {
    magnitude = magnitude * 10 + static_cast<uint32_t>(*p - '0');
    ++p;
    ++count;
  }
  if (count == 0 || count > 9) return nullptr;
  value = negative ? static_cast<int32_t>(0u - magnitude) : static_cast<int32_t>(magnitude);
  return p;
}

// Any other standard line: a sign or nine digits in a value. One value after the other.
const char* ReadOtherStandardLine(const char* line, HistoryRecord& record) {
  HistoryRecord read;
  if (!ReadFixedPart(line, read.Date, read.Seconds)) return nullptr;
  const char* p = ReadValue(line + 20, read.Value1);
  if (p == nullptr || *p != ' ') return nullptr;
  p = ReadValue(p + 1, read.Value2);
  if (p == nullptr) return nullptr;
  if (*p == '\r') ++p;
  if (*p != '\n') return nullptr;
  record = read;
  return p + 1;
}

}  // namespace

HistoryRecord ParseHistoryLine(std::string_view text) {
  std::string_view rest = text;
  const std::string_view dateField = TakeField(rest);
  const std::string_view timeField = TakeField(rest);
  const std::string_view value1Field = TakeField(rest);
  const std::string_view value2Field = rest;

  HistoryRecord record;
  record.Date = TextToInteger(ConvertDateText("DD/MM/YYYY", "YYYYMMDD", dateField));
  record.Seconds = TimeTextToSeconds(timeField);
  record.Value1 = TextToInteger(Trimmed(value1Field));
  record.Value2 = TextToInteger(Trimmed(value2Field));
  return record;
}

const char* ParseStandardLineAt(const char* line, HistoryRecord& record) {
  MinuteCache cache;
  StartMinuteCache(cache);
  if (const char* next = ReadCommonLine(line, record, cache)) return next;
  return ReadOtherStandardLine(line, record);
}

const char* ParseCommonLines(const char* text, const char* last, unsigned char* records,
                             std::size_t room, std::size_t& count) {
#if defined(__SSE2__)
  return ParseCommonLinesSse2(text, last, records, room, count);
#else
  return ParseCommonLinesPortable(text, last, records, room, count);
#endif
}

const char* ParseCommonLinesPortable(const char* text, const char* last, unsigned char* records,
                                     std::size_t room, std::size_t& count) {
  std::size_t read = 0;
  HistoryRecord record;
  MinuteCache cache;
  StartMinuteCache(cache);
  while (read < room && text <= last) {
    const char* next = ReadCommonLine(text, record, cache);
    if (next == nullptr) break;
    StoreRecord(record, records + read * kHistoryRecordSize);
    ++read;
    text = next;
  }
  count = read;
  return text;
}

bool ParseStandardHistoryLine(std::string_view raw, HistoryRecord& record) {
  // The longest standard line: the fixed part, two values of ten characters, a space and a CR.
  constexpr std::size_t kLongest = 20 + 10 + 1 + 10 + 1;
  if (raw.size() > kLongest) return false;
  char line[kStandardLineReach] = {};
  // An empty view may have no bytes behind it at all; nothing is copied then.
  if (!raw.empty()) std::memcpy(line, raw.data(), raw.size());
  line[raw.size()] = '\n';
  return ParseStandardLineAt(line, record) == line + raw.size() + 1;
}
