// The parser of short standard lines with the AVX2 instructions. Each line is read by what its
// own bytes hold, whatever the layout of the line before: one compare of the 32 bytes from its
// year's last digits with a template of the time stamp and the digits gives, as a bit mask,
// where its values end and where its line ends, and whether every byte of its time stamp is in
// place, so that no line is read twice. Lines are read two at a time, both records converted
// in one 256-bit register, one to each 128-bit lane, the hour, minute and second taken from
// the line and only the date text compared with the cache; the room for records, the last line
// start allowed and a run of one layout are looked at once a block of eight lines. After two
// such blocks of one same-layout layout, four lines of it are read at a time: one pass of
// 32-byte chunks holds every byte of the four against a template of their layout, the four
// minute texts are compared with the minute cache at once, and two lines are converted side by
// side; the first group of four that is not of the layout goes back to the lines two at a time.
// This file alone is compiled for AVX2 and BMI1 (korpack/CMakeLists.txt); it runs only where
// the processor has both (StandardLinesParsersAvx2.cpp).
#include <immintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "StandardLineParts.h"
#include "StandardLineSse2Parts.h"
#include "StandardLines.h"
#include "StandardLinesParsers.h"
#include "Structs.h"

namespace kor {

namespace {

using namespace StandardLineParts;

constexpr unsigned kFourLines = 4;
constexpr unsigned kChunkSize = 32;
// The longest same-layout line with its line end: the time stamp, sixteen bytes of values,
// CR LF.
constexpr unsigned kLongestShortLine = kValuesAt + kShortValuesSize + 2;
// Four lines of at most 32 bytes take four chunks; longer ones a fifth.
constexpr unsigned kMostChunks = 5;
// The lines in a row of one same-layout layout after which four lines are read at a time;
// fewer would make the template for short runs that do not repay it.
constexpr unsigned kLinesBeforeFours = 8;

inline __m256i LoadChunk(const char* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// Sixteen bytes from `low` in the lower lane, sixteen from `high` in the upper.
inline __m256i LoadTwoLanes(const char* low, const char* high) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(LoadSixteenBytes(low)),
                                 LoadSixteenBytes(high), 1);
}

// Four lines of one layout (LineLayout), laid out one after the other from a line's start.
struct FourLineLayout {
  // The four lines' bytes as chunks of 32 at Offsets (the last chunk ends where the fourth line
  // does; chunks may overlap): each byte XOR its Expected byte is at most its Limits byte, 9
  // for a digit and 0 for a separator or the line end.
  __m256i Expected[kMostChunks];
  __m256i Limits[kMostChunks];
  unsigned Offsets[kMostChunks];
  bool FifthChunk;
  unsigned LineSize;  // from a line's start to the next line's
  // Where the 16 bytes start, from a line's start, that hold both values (kSecondTextAt where
  // they hold ":SS " too), and the shuffle that takes each value's digits from them into eight
  // bytes, the first digit first, zeros before it.
  unsigned ValuesWindow;
  __m256i ValuesShuffle;
  // What the conversion of a line's characters (ConvertTwoLines), digits not yet taken as
  // numbers, gives for a line of this layout whose digits are all '0': what it gives beyond
  // the record, the same for every line of the layout.
  __m256i CharacterOffsets;
  // The same for ConvertTwoLinesWithTime.
  __m256i TimeCharacterOffsets;
};

// Each byte pair into a two-digit number, the first the tens.
inline __m256i TensAndOnes() { return _mm256_set1_epi16(0x010A); }

// ":SS " from kSecondTextAt: the seconds of the minute as the fourth of four 32-bit numbers.
inline __m256i SecondsShuffle() {
  return _mm256_setr_epi8(-128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, 1,
                          2, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128,
                          -128, -128, 1, 2, -128, -128);
}

// The bytes of the date text, "DD/MM/YYYY", in each lane of two minute texts.
inline __m256i DateBytes() {
  return _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1,
                          -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0);
}

inline int CacheDate(const MinuteCacheSse2& cache) {
  return static_cast<int>(static_cast<uint32_t>(cache.DateAndMinute));
}

// The Dates of two records, one to each lane, as the conversions that take the time from the
// lines add them.
inline __m256i DatesOfTwo(int a, int b) { return _mm256_setr_epi32(a, 0, 0, 0, b, 0, 0, 0); }

// The hour's, the minute's and the second's digits of a line's bytes from kYearHourMinuteAt
// ("YY HH:MM:SS "), one line in each lane, picked into the last eight bytes of each lane, as
// the pairs of TensAndOnes take them: the hour, a zero, the minute, the second.
inline __m256i TimeShuffle() {
  return _mm256_setr_epi8(-128, -128, -128, -128, -128, -128, -128, -128, 3, 4, -128, -128, 6, 7, 9,
                          10, -128, -128, -128, -128, -128, -128, -128, -128, 3, 4, -128, -128, 6,
                          7, 9, 10);
}

// Those pairs as 32-bit numbers: the hour the third, the minute times 60 plus the second the
// fourth; and what the bit 0x80 of each digit, as the reading of lines of any layout has them,
// adds to them.
inline __m256i TimeMultipliers() {
  return _mm256_setr_epi16(0, 0, 0, 0, 1, 0, 60, 1, 0, 0, 0, 0, 1, 0, 60, 1);
}

constexpr int kDigitPairBias = 0x80 * 10 + 0x80;

inline __m256i TimeBias() {
  return _mm256_setr_epi32(0, 0, kDigitPairBias, kDigitPairBias * 61, 0, 0, kDigitPairBias,
                           kDigitPairBias * 61);
}

// The 16-bit numbers 0, 0, the hour, the minute times 60 plus the second and the four-digit
// groups of the values, the higher first, joined in pairs: 0, Seconds, Value1, Value2.
inline __m256i JoinMultipliers() {
  return _mm256_setr_epi16(0, 0, 3600, 1, 10000, 1, 10000, 1, 0, 0, 3600, 1, 10000, 1, 10000, 1);
}

// The records of lines `a` and `b` of `four`, whose bytes have been examined, to the 32 bytes at
// `bytes`, each to be added `addend`: Date and the seconds of the hour and minute of its line
// as the lower two of four 32-bit numbers, less the layout's CharacterOffsets. The characters
// are converted as they stand: what the '0's add is the same for every line of a layout and
// is taken off by the addend. `oneWindow`: the values stand in the 16 bytes from
// kSecondTextAt.
template <bool oneWindow>
inline void ConvertTwoLines(const char* a, const char* b, const FourLineLayout& four,
                            __m256i addend, unsigned char* bytes) {
  const __m256i window = LoadTwoLanes(a + kSecondTextAt, b + kSecondTextAt);
  const __m256i values =
      oneWindow ? window : LoadTwoLanes(a + four.ValuesWindow, b + four.ValuesWindow);
  const __m256i second =
      _mm256_maddubs_epi16(_mm256_shuffle_epi8(window, SecondsShuffle()), TensAndOnes());
  // The values' digits into four-digit groups, the higher first.
  const __m256i groups = _mm256_madd_epi16(
      _mm256_maddubs_epi16(_mm256_shuffle_epi8(values, four.ValuesShuffle), TensAndOnes()),
      _mm256_set1_epi32(0x00010064));
  // 0, the second, the groups of each value as eight 16-bit numbers; those in pairs, the first
  // times 10,000: 0, the second, Value1, Value2.
  const __m256i joined =
      _mm256_madd_epi16(_mm256_packus_epi32(second, groups), _mm256_set1_epi32(0x00012710));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes), _mm256_add_epi32(joined, addend));
}

// ConvertTwoLines with the hour, the minute and the second taken from the lines, for lines of
// the cache's date whose minutes are not all the cache's: `addend` is the Dates of the two
// (DatesOfTwo) less the layout's TimeCharacterOffsets.
template <bool oneWindow>
inline void ConvertTwoLinesWithTime(const char* a, const char* b, const FourLineLayout& four,
                                    __m256i addend, unsigned char* bytes) {
  const __m256i values = LoadTwoLanes(a + four.ValuesWindow, b + four.ValuesWindow);
  const __m256i groups = _mm256_madd_epi16(
      _mm256_maddubs_epi16(_mm256_shuffle_epi8(values, four.ValuesShuffle), TensAndOnes()),
      _mm256_set1_epi32(0x00010064));
  // What the characters' '0's add is taken off before the 16-bit numbers are made: the minute
  // times 60 and the second would not stay below 32,768 with it.
  constexpr int kPairOfZeros = '0' * 10 + '0';
  const __m256i time = _mm256_sub_epi32(
      _mm256_madd_epi16(
          _mm256_maddubs_epi16(
              _mm256_shuffle_epi8(LoadTwoLanes(a + kYearHourMinuteAt, b + kYearHourMinuteAt),
                                  TimeShuffle()),
              TensAndOnes()),
          TimeMultipliers()),
      _mm256_setr_epi32(0, 0, kPairOfZeros, kPairOfZeros * 61, 0, 0, kPairOfZeros,
                        kPairOfZeros * 61));
  const __m256i joined = _mm256_madd_epi16(_mm256_packus_epi32(time, groups), JoinMultipliers());
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes), _mm256_add_epi32(joined, addend));
}

// A line's time stamp, then digits, as each byte of a template expects it and how far it may
// be from that (9 for a digit, 0 for a separator).
struct LineTemplate {
  char Expected[kStandardLineReach];
  char Limits[kStandardLineReach];
};

constexpr LineTemplate MakeLineTemplate() {
  constexpr char kTimeStamp[] = "00/00/0000 00:00:00 ";
  LineTemplate line{};
  for (unsigned i = 0; i < kStandardLineReach; ++i) {
    line.Expected[i] = i < kValuesAt ? kTimeStamp[i] : '0';
    line.Limits[i] = line.Expected[i] == '0' ? 9 : 0;
  }
  return line;
}

constexpr LineTemplate kDigitsAfterTimeStamp = MakeLineTemplate();

// The template of four lines of `layout`, a layout that several same-layout lines have just
// been read with. Made with few instructions, since a history whose layout changes often may
// make it often.
void MakeFourLineLayout(const LineLayout& layout, FourLineLayout& four) {
  const bool carriageReturn = layout.EndMask == 0xFFFFu;
  const unsigned lineSize = layout.LineFeed + 1;
  const unsigned valuesSize = layout.LineFeed - (carriageReturn ? 1 : 0) - kValuesAt;
  const unsigned length1 = layout.End1;
  const unsigned length2 = valuesSize - length1 - 1;

  // One line: the separators where this layout has them. Then four of it, each copy of all
  // kStandardLineReach bytes after the one before, whose bytes past its line end it replaces.
  LineTemplate line = kDigitsAfterTimeStamp;
  line.Expected[kValuesAt + length1] = ' ';
  line.Limits[kValuesAt + length1] = 0;
  if (carriageReturn) {
    line.Expected[layout.LineFeed - 1] = '\r';
    line.Limits[layout.LineFeed - 1] = 0;
  }
  line.Expected[layout.LineFeed] = '\n';
  line.Limits[layout.LineFeed] = 0;
  constexpr std::size_t kFourSize =
      std::size_t{kFourLines - 1} * kLongestShortLine + kStandardLineReach;
  char expectedFour[kFourSize];
  char limitsFour[kFourSize];
  for (std::size_t i = 0; i < kFourLines; ++i) {
    std::memcpy(expectedFour + i * lineSize, line.Expected, kStandardLineReach);
    std::memcpy(limitsFour + i * lineSize, line.Limits, kStandardLineReach);
  }
  const unsigned size = kFourLines * lineSize;
  four.FifthChunk = size > 4 * kChunkSize;
  for (unsigned chunk = 0; chunk < kMostChunks; ++chunk) {
    const unsigned offset = chunk == kMostChunks - 1 || size - kChunkSize < chunk * kChunkSize
                                ? size - kChunkSize
                                : chunk * kChunkSize;
    four.Offsets[chunk] = offset;
    four.Expected[chunk] = LoadChunk(expectedFour + offset);
    four.Limits[chunk] = LoadChunk(limitsFour + offset);
  }
  four.LineSize = lineSize;

  // Digit i of eight of a value of `length` digits from `start` is the byte start + i -
  // (8 - length) of the window, where i is 8 - length or more; a zero (a shuffle index with
  // its high bit set) before that.
  four.ValuesWindow = valuesSize <= kSecondTextAt + 16 - kValuesAt ? kSecondTextAt : kValuesAt;
  const auto eachHalf = [](unsigned first, unsigned second) {
    return _mm_unpacklo_epi64(_mm_set1_epi8(static_cast<char>(first)),
                              _mm_set1_epi8(static_cast<char>(second)));
  };
  const __m128i digit = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7);
  const __m128i leading = eachHalf(kShortValueDigits - length1, kShortValueDigits - length2);
  const __m128i firstAt =
      eachHalf(kValuesAt - (kShortValueDigits - length1) - four.ValuesWindow,
               kValuesAt + length1 + 1 - (kShortValueDigits - length2) - four.ValuesWindow);
  four.ValuesShuffle = _mm256_broadcastsi128_si256(
      _mm_or_si128(_mm_add_epi8(digit, firstAt), _mm_cmpgt_epi8(leading, digit)));

  // The line of '0's converted twice, nothing added.
  alignas(32) unsigned char offsets[2 * kHistoryRecordSize];
  ConvertTwoLines<false>(line.Expected, line.Expected, four, _mm256_setzero_si256(), offsets);
  four.CharacterOffsets = LoadChunk(reinterpret_cast<const char*>(offsets));
  ConvertTwoLinesWithTime<false>(line.Expected, line.Expected, four, _mm256_setzero_si256(),
                                 offsets);
  four.TimeCharacterOffsets = LoadChunk(reinterpret_cast<const char*>(offsets));
}

// True where the four lines from `line` have the layout of `four`, every byte of them examined.
inline bool HaveFourLineLayout(const char* line, const FourLineLayout& four) {
  __m256i wrong = _mm256_setzero_si256();
  const auto chunkWrong = [&](unsigned chunk) {
    const __m256i offsets =
        _mm256_xor_si256(LoadChunk(line + four.Offsets[chunk]), four.Expected[chunk]);
    wrong = _mm256_or_si256(wrong, _mm256_subs_epu8(offsets, four.Limits[chunk]));
  };
  chunkWrong(0);
  chunkWrong(1);
  chunkWrong(2);
  chunkWrong(3);
  if (four.FifthChunk) chunkWrong(4);
  return _mm256_testz_si256(wrong, wrong) != 0;
}

// The addend of ConvertTwoLines for two lines of the minutes `a` and `b` (HistoryRecordWord of
// Date and the seconds of the hour and minute).
inline __m256i AddendOfTwo(uint64_t a, uint64_t b, const FourLineLayout& four) {
  return _mm256_sub_epi32(
      _mm256_setr_epi64x(static_cast<long long>(a), 0, static_cast<long long>(b), 0),
      four.CharacterOffsets);
}

// The minute of a line whose minute text differs from that of `cache`, and whose bytes from
// kYearHourMinuteAt to kSecondTextAt have been found digits and separators in place: `equal`
// has bit i set where byte i of the minute text is that of the cache's. Where the date's text,
// "DD/MM/YYYY", is the cache's, only the hour and the minute are read; otherwise the whole
// minute text, which may be of another shape (then false, and the cache left as it was).
inline bool ReadChangedMinute(const char* line, uint32_t equal, MinuteCacheSse2& cache) {
  constexpr uint32_t kDateBytes = (1u << 10) - 1;
  const uint64_t yearHourMinute = LoadEightBytes(line + kYearHourMinuteAt);
  if ((equal & kDateBytes) == kDateBytes) {
    const uint64_t pairs = DigitPairs(yearHourMinute ^ kYearTimeTemplate);
    const uint32_t minuteStart = ByteAt(pairs, 3) * 3600 + ByteAt(pairs, 6) * 60;
    cache.DateAndMinute = (cache.DateAndMinute & 0xFFFFFFFFull) | uint64_t{minuteStart} << 32;
  } else {
    int32_t date;
    int32_t minuteStart;
    if (!ReadDateAndMinute(LoadEightBytes(line), yearHourMinute, date, minuteStart)) return false;
    cache.DateAndMinute = HistoryRecordWord(date, minuteStart);
  }
  cache.Text = LoadSixteenBytes(line);
  return true;
}

// Reads up to `groups` groups of four lines of the layout of `four` from `line`, their
// records to `bytes`, and gives how many it read: it stops before a group that does not have
// the layout. `cache` holds the minute text of a line read before and what it gave, and then
// that of the last line read.
template <bool oneWindow>
std::size_t ReadFourLineGroups(const char* line, std::size_t groups, const FourLineLayout& four,
                               unsigned char* bytes, MinuteCacheSse2& cache) {
  const std::size_t lineSize = four.LineSize;
  __m256i minute = _mm256_broadcastsi128_si256(cache.Text);
  __m256i addend = AddendOfTwo(cache.DateAndMinute, cache.DateAndMinute, four);
  std::size_t read = 0;
  for (; read < groups; ++read) {
    if (!HaveFourLineLayout(line, four)) break;
    const char* const lines[kFourLines] = {line, line + lineSize, line + 2 * lineSize,
                                           line + 3 * lineSize};
    // Date, hour and minute change seldom from one line to the next.
    const __m256i changed =
        _mm256_or_si256(_mm256_xor_si256(LoadTwoLanes(lines[0], lines[1]), minute),
                        _mm256_xor_si256(LoadTwoLanes(lines[2], lines[3]), minute));
    __m256i addend01 = addend;
    __m256i addend23 = addend;
    if (_mm256_testz_si256(changed, changed) == 0) {
      if (_mm256_testz_si256(changed, DateBytes()) != 0) {
        // The cache's date, other minutes: the time of each line from the line, and the minute
        // of the last one to the cache.
        const __m256i dates = _mm256_sub_epi32(DatesOfTwo(CacheDate(cache), CacheDate(cache)),
                                               four.TimeCharacterOffsets);
        ConvertTwoLinesWithTime<oneWindow>(lines[0], lines[1], four, dates, bytes);
        ConvertTwoLinesWithTime<oneWindow>(lines[2], lines[3], four, dates,
                                           bytes + 2 * kHistoryRecordSize);
        constexpr uint32_t kSameDate = (1u << 10) - 1;
        ReadChangedMinute(lines[kFourLines - 1], kSameDate, cache);
        minute = _mm256_broadcastsi128_si256(cache.Text);
        addend = AddendOfTwo(cache.DateAndMinute, cache.DateAndMinute, four);
        line += kFourLines * lineSize;
        bytes += kFourLines * kHistoryRecordSize;
        continue;
      }
      uint64_t words[kFourLines];
      for (unsigned i = 0; i < kFourLines; ++i) {
        const auto equal = static_cast<uint32_t>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(LoadSixteenBytes(lines[i]), cache.Text)));
        // The layout has held every byte to a digit or its separator: this cannot fail.
        if (equal != 0xFFFF && !ReadChangedMinute(lines[i], equal, cache)) return read;
        words[i] = cache.DateAndMinute;
      }
      addend01 = AddendOfTwo(words[0], words[1], four);
      addend23 = AddendOfTwo(words[2], words[3], four);
      minute = _mm256_broadcastsi128_si256(cache.Text);
      addend = AddendOfTwo(cache.DateAndMinute, cache.DateAndMinute, four);
    }
    ConvertTwoLines<oneWindow>(lines[0], lines[1], four, addend01, bytes);
    ConvertTwoLines<oneWindow>(lines[2], lines[3], four, addend23, bytes + 2 * kHistoryRecordSize);
    line += kFourLines * lineSize;
    bytes += kFourLines * kHistoryRecordSize;
  }
  return read;
}

// A line's bytes from kYearHourMinuteAt, as the window of 32 that the reading of lines of any
// layout classifies: "YY HH:MM:SS " (12 bytes), then the values and the line end.
constexpr unsigned kWindowAt = kYearHourMinuteAt;
constexpr unsigned kWindowValuesAt = kValuesAt - kWindowAt;
// Past the longest values: always set in a window's mask of other bytes, so that both value
// ends are found (and those past the longest values fail).
constexpr uint32_t kPastValues = 3u << (kWindowValuesAt + kLongestShortValuesSize + 1);
// The longest short standard line: the time stamp, seventeen bytes of values, CR LF.
constexpr unsigned kLongestLine = kValuesAt + kLongestShortValuesSize + 2;

// The window as a template has it, each byte XOR 0x80: XOR a window, a digit where the
// template has one gives -128 to -119 as a signed byte, a separator in place -128, and every
// other byte more than that byte's limit.
struct WindowTemplate {
  alignas(32) char Expected[kChunkSize];
  alignas(32) char Limits[kChunkSize];
};

constexpr WindowTemplate MakeWindowTemplate() {
  constexpr char kTimeStamp[] = "00 00:00:00 ";
  WindowTemplate window{};
  for (unsigned i = 0; i < kChunkSize; ++i) {
    const char expected = i < kWindowValuesAt ? kTimeStamp[i] : '0';
    window.Expected[i] = static_cast<char>(expected ^ 0x80);
    window.Limits[i] = static_cast<char>((expected == '0' ? 9 : 0) ^ 0x80);
  }
  return window;
}

constexpr WindowTemplate kWindow = MakeWindowTemplate();

// By where the two values end (from kWindowAt, End1 * 32 + End2): what to take off, with
// unsigned saturation, each byte of the two words of eight that end where the values end, so
// that each value's digits give their digit values and every other byte gives zero: '0' for a
// digit, 0xFF for the rest. All 0xFF where the values do not have one to eight digits each (a
// valid layout has '0' at its eighth byte).
// The masks stand one after the other, kMaskSize bytes each: FindLine finds a layout's as a
// byte offset.
constexpr unsigned kWindowEnds = kChunkSize * kChunkSize;
constexpr unsigned kMaskSize = 16;
constexpr unsigned kValidByte = 7;
constexpr unsigned char kNoDigit = 0xFF;

struct ValueEnds {
  alignas(16) unsigned char Masks[kWindowEnds * kMaskSize];
};

constexpr ValueEnds MakeValueEnds() {
  ValueEnds ends{};
  for (unsigned char& byte : ends.Masks) byte = kNoDigit;
  for (unsigned length1 = 1; length1 <= kShortValueDigits; ++length1) {
    for (unsigned length2 = 1; length2 <= kShortValueDigits; ++length2) {
      const unsigned end1 = kWindowValuesAt + length1;
      const std::size_t at = std::size_t{end1 * kChunkSize + end1 + 1 + length2} * kMaskSize;
      unsigned char* const mask = ends.Masks + at;
      for (unsigned i = 0; i < 8; ++i) {
        mask[i] = i >= 8 - length1 ? '0' : kNoDigit;
        mask[8 + i] = i >= 8 - length2 ? '0' : kNoDigit;
      }
    }
  }
  return ends;
}

constexpr ValueEnds kValueEnds = MakeValueEnds();

// What the classification of a line's window found in a short standard line.
struct FoundLine {
  const char* Next;  // the next line's start
  std::size_t Ends;  // where its mask stands in kValueEnds: the layout of the values
  __m128i Values;    // each value's digit values as the last of eight bytes, zeros before them
  __m128i Time;      // the window's first sixteen bytes XOR its template: the time's digits
};

// The line at `line` where it is a short standard line but for the date ("DD/MM/YY" is not
// looked at): true, with what was found in `found`. One compare of the window gives the bytes
// that are not as the template has them; the first of them is the space after the first value
// (the time stamp is not in place where it is earlier, and no layout ends there) and the
// second the line end.
inline bool FindLine(const char* line, FoundLine& found) {
  const __m256i classified =
      _mm256_xor_si256(LoadChunk(line + kWindowAt),
                       _mm256_load_si256(reinterpret_cast<const __m256i*>(kWindow.Expected)));
  const uint64_t others =
      static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpgt_epi8(
          classified, _mm256_load_si256(reinterpret_cast<const __m256i*>(kWindow.Limits))))) |
      kPastValues;
  const auto end1 = static_cast<std::size_t>(std::countr_zero(others));
  const auto end2 = static_cast<std::size_t>(std::countr_zero(others & (others - 1)));
  const std::size_t ends = (end1 * kChunkSize + end2) * kMaskSize;
  const unsigned char* const mask = kValueEnds.Masks + ends;
  if (mask[kValidByte] == kNoDigit || line[kWindowAt + end1] != ' ') return false;
  uint16_t lineEnd;
  std::memcpy(&lineEnd, line + kWindowAt + end2, sizeof lineEnd);
  // CR LF, the line end kordump writes, or LF.
  if (lineEnd == 0x0A0D) [[likely]] {
    found.Next = line + kWindowAt + end2 + 2;
  } else if (line[kWindowAt + end2] == '\n') {
    found.Next = line + kWindowAt + end2 + 1;
  } else {
    return false;
  }
  found.Ends = ends;
  found.Values = _mm_subs_epu8(_mm_castpd_si128(_mm_loadh_pd(
                                   _mm_castsi128_pd(LoadEightBytesLow(line + kWindowAt + end1 - 8)),
                                   reinterpret_cast<const double*>(line + kWindowAt + end2 - 8))),
                               _mm_load_si128(reinterpret_cast<const __m128i*>(mask)));
  found.Time = _mm256_castsi256_si128(classified);
  return true;
}

// ReadDate for a line whose date text is not the cache's. Not inlined: dates change seldom.
[[gnu::noinline]] bool ReadChangedDate(const char* line, MinuteCacheSse2& cache) {
  int32_t date;
  int32_t minuteStart;
  if (!ReadDateAndMinute(LoadEightBytes(line), LoadEightBytes(line + kYearHourMinuteAt), date,
                         minuteStart)) {
    return false;
  }
  cache.Text = LoadSixteenBytes(line);
  cache.DateAndMinute = HistoryRecordWord(date, minuteStart);
  return true;
}

// The Date of the line at `line`, whose bytes from kWindowAt have been found in place, to the
// cache: the cache's where its date text is the cache's; otherwise read, the cache then holding
// the line's minute text (false where its date text is not of the standard shape, the cache
// left as it was).
inline bool ReadDate(const char* line, MinuteCacheSse2& cache) {
  return _mm_testz_si128(_mm_xor_si128(LoadSixteenBytes(line), cache.Text),
                         _mm256_castsi256_si128(DateBytes())) != 0 ||
         ReadChangedDate(line, cache);
}

inline __m256i BothLanes(__m128i low, __m128i high) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

// The records of the found lines `a` and `b`, one to each lane, `dates` (DatesOfTwo) added.
// The values' digits into pairs, those into four-digit groups; the time's into the hour and the
// minute and second; then all of them in pairs into the fields of the record.
inline __m256i ConvertPair(const FoundLine& a, const FoundLine& b, __m256i dates) {
  const __m256i values = BothLanes(a.Values, b.Values);
  const __m256i groups =
      _mm256_madd_epi16(_mm256_maddubs_epi16(values, TensAndOnes()), _mm256_set1_epi32(0x00010064));
  const __m256i time = _mm256_sub_epi32(
      _mm256_madd_epi16(
          _mm256_maddubs_epi16(_mm256_shuffle_epi8(BothLanes(a.Time, b.Time), TimeShuffle()),
                               TensAndOnes()),
          TimeMultipliers()),
      TimeBias());
  return _mm256_add_epi32(_mm256_madd_epi16(_mm256_packus_epi32(time, groups), JoinMultipliers()),
                          dates);
}

// The date texts the pairs compare with, "DD/MM/YYYY" of the cache in each lane, and the Dates
// they add, the cache's in each lane.
struct PairDates {
  explicit PairDates(const MinuteCacheSse2& cache)
      : Text(_mm256_broadcastsi128_si256(cache.Text)),
        Dates(DatesOfTwo(CacheDate(cache), CacheDate(cache))) {}

  __m256i Text;
  __m256i Dates;
};

// Reads the line at `line` alone, its record to `bytes`, the cache holding its date: its end
// where it is a short standard line, null otherwise. Not inlined: it reads the last lines
// before the room or `last` runs out, and the first of two where the second is not one.
[[gnu::noinline]] const char* ReadOneLine(const char* line, unsigned char* bytes,
                                          MinuteCacheSse2& cache) {
  FoundLine found;
  if (!FindLine(line, found) || !ReadDate(line, cache)) return nullptr;
  const int date = CacheDate(cache);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes),
                   _mm256_castsi256_si128(ConvertPair(found, found, DatesOfTwo(date, date))));
  return found.Next;
}

// The dates of the found lines `first` and `second`, the date text of one of them not the
// cache's: where both dates have the standard shape, the first's Date, the cache then holding
// the second's date; otherwise -1, the cache left as it was (a Date is never negative). Not
// inlined: dates change seldom.
[[gnu::noinline]] int64_t ReadChangedDates(const char* first, const char* second,
                                           MinuteCacheSse2& cache) {
  MinuteCacheSse2 changed = cache;
  if (!ReadDate(first, changed)) return -1;
  const int firstDate = CacheDate(changed);
  if (!ReadDate(second, changed)) return -1;
  cache = changed;
  return firstDate;
}

// Reads the line at `at` alone, its record to `bytes`, where the line after it is not read with
// it: `at` and `bytes` then moved past it where it is a short standard line.
inline void ReadFirstAlone(const char*& at, unsigned char*& bytes, MinuteCacheSse2& cache,
                           PairDates& pairDates) {
  if (const char* next = ReadOneLine(at, bytes, cache)) {
    at = next;
    bytes += kHistoryRecordSize;
  }
  pairDates = PairDates(cache);
}

// Reads the two lines from `at`, their records to `bytes`: true where both are short standard
// lines, `at` and `bytes` then moved past them and their layouts (FoundLine::Ends) or'ed into
// `endsOr` and and'ed into `endsAnd`. Otherwise false, with the first read alone where it is
// one.
inline bool ReadTwoLines(const char*& at, unsigned char*& bytes, MinuteCacheSse2& cache,
                         PairDates& pairDates, std::size_t& endsOr, std::size_t& endsAnd) {
  FoundLine a;
  FoundLine b;
  const char* const first = at;
  if (!FindLine(first, a)) return false;
  const char* const second = a.Next;
  if (!FindLine(second, b)) {
    ReadFirstAlone(at, bytes, cache, pairDates);
    return false;
  }
  __m256i dates = pairDates.Dates;
  // The date changes seldom from one line to the next.
  if (_mm256_testz_si256(_mm256_xor_si256(LoadTwoLanes(first, second), pairDates.Text),
                         DateBytes()) == 0) [[unlikely]] {
    const int64_t firstDate = ReadChangedDates(first, second, cache);
    if (firstDate < 0) {
      ReadFirstAlone(at, bytes, cache, pairDates);
      return false;
    }
    dates = DatesOfTwo(static_cast<int>(firstDate), CacheDate(cache));
    pairDates = PairDates(cache);
  }
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes), ConvertPair(a, b, dates));
  at = b.Next;
  bytes += 2 * kHistoryRecordSize;
  endsOr |= a.Ends | b.Ends;
  endsAnd &= a.Ends & b.Ends;
  return true;
}

// Reads short standard lines from `line`, each by its own bytes, two at a time, their records
// from record `read` on at `records`, while there is room for `room` records and a line starts
// no later than `last`, until a block of kLinesBeforeFours lines of one layout whose values take
// at most kShortValuesSize bytes has been read (then true, their layout in `so`: LineFeed, End1
// and EndMask). Gives the start of the first line not read in `line` and counts the lines read
// on in `read`. Lines are read in blocks of kLinesBeforeFours while the room and `last` allow a
// whole block, so that neither is looked at for each line, then one at a time. Not inlined:
// apart from the reading of four lines at a time, it keeps what it needs in registers.
[[gnu::noinline]] bool ReadLinesOfAnyLayout(const char*& line, const char* last,
                                            unsigned char* records, std::size_t room,
                                            std::size_t& read, LinesReadSoFar& so) {
  const char* at = line;
  unsigned char* bytes = records + read * kHistoryRecordSize;
  unsigned char* const end = records + room * kHistoryRecordSize;
  MinuteCacheSse2 cache = so.Cache;
  PairDates pairDates(cache);
  constexpr auto kBlockRecordBytes =
      static_cast<std::ptrdiff_t>(kLinesBeforeFours * kHistoryRecordSize);
  constexpr std::ptrdiff_t kBlockReach = std::ptrdiff_t{kLinesBeforeFours - 1} * kLongestLine;
  bool runRead = false;
  bool stopped = false;
  // The layout and the size of the last block, where its lines were all of one layout.
  std::size_t previousBlock = 0;
  while (end - bytes >= kBlockRecordBytes && last - at >= kBlockReach) {
    const char* const blockStart = at;
    std::size_t endsOr = 0;
    std::size_t endsAnd = ~std::size_t{0};
#pragma GCC unroll 4
    for (unsigned pair = 0; pair < kLinesBeforeFours / 2; ++pair) {
      if (!ReadTwoLines(at, bytes, cache, pairDates, endsOr, endsAnd)) {
        stopped = true;
        break;
      }
    }
    if (stopped) break;
    if (endsOr != endsAnd) {
      previousBlock = 0;
      continue;
    }
    // One layout of values; one line end too where the block's lines are all as long. Four
    // lines at a time after two such blocks in a row: the template of four lines does not repay
    // itself on shorter runs, which histories whose values' widths change often have.
    const auto ends = static_cast<unsigned>(endsAnd / kMaskSize);
    const unsigned end1 = ends / kChunkSize - kWindowValuesAt;
    const unsigned end2 = ends % kChunkSize - kWindowValuesAt;
    const auto size = static_cast<unsigned>(at - blockStart);
    const unsigned lineFeedSize = kLinesBeforeFours * (kValuesAt + end2 + 1);
    const std::size_t block = endsAnd << 16 | size;
    const bool twoBlocks = block == previousBlock;
    previousBlock = block;
    if (twoBlocks && end2 <= kShortValuesSize &&
        (size == lineFeedSize || size == lineFeedSize + kLinesBeforeFours)) {
      const unsigned carriageReturn = size == lineFeedSize ? 0 : 1;
      so.Layout.LineFeed = kValuesAt + end2 + carriageReturn;
      so.Layout.End1 = end1;
      so.Layout.EndMask = carriageReturn != 0 ? 0xFFFFu : 0xFF00u;
      runRead = true;
      break;
    }
  }
  if (!stopped && !runRead) {
    while (bytes != end && at <= last) {
      const char* const next = ReadOneLine(at, bytes, cache);
      if (next == nullptr) break;
      at = next;
      bytes += kHistoryRecordSize;
    }
  }
  so.Cache = cache;
  line = at;
  read = static_cast<std::size_t>(bytes - records) / kHistoryRecordSize;
  return runRead;
}

}  // namespace

const char* ParseShortStandardLinesAvx2(const char* text, const char* last, unsigned char* records,
                                        std::size_t room, std::size_t& count) {
  const char* line = text;
  std::size_t read = 0;
  LinesReadSoFar so;
  FourLineLayout four{};
  while (ReadLinesOfAnyLayout(line, last, records, room, read, so)) {
    // The layout is likely to last: four lines at a time while all four start no later than
    // `last` and there is room, then one at a time again from the first group that is not four
    // of the layout.
    MakeFourLineLayout(so.Layout, four);
    const std::size_t lineSize = four.LineSize;
    for (;;) {
      const auto left = static_cast<std::size_t>(last - line);
      const std::size_t byRoom = (room - read) / kFourLines;
      const std::size_t byLast =
          line > last || left < (kFourLines - 1) * lineSize
              ? 0
              : (left - (kFourLines - 1) * lineSize) / (kFourLines * lineSize) + 1;
      const std::size_t groups = byRoom < byLast ? byRoom : byLast;
      if (groups == 0) break;
      unsigned char* const bytes = records + read * kHistoryRecordSize;
      const std::size_t groupsRead =
          four.ValuesWindow == kSecondTextAt
              ? ReadFourLineGroups<true>(line, groups, four, bytes, so.Cache)
              : ReadFourLineGroups<false>(line, groups, four, bytes, so.Cache);
      line += groupsRead * kFourLines * lineSize;
      read += groupsRead * kFourLines;
      if (groupsRead != groups) break;
    }
  }
  count = read;
  return line;
}

}  // namespace kor
