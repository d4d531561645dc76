// Fixed-width time: the time text under a 24-hour clock with leading zeros and a one-character
// separator, HH?MM?SS, eight characters for every time of day. Since each part then stands at
// the same place in every time, the writer of many lines keeps the text up to the hour from
// one line to the next and writes the minute and second after it from one table entry. The
// general writer of every format is AppendTimeText (MyTime.h); these give the same text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "IntegerToTextFast.h"
#include "MyTime.h"

namespace kor {

// True where every time of day under `settings` is written as a fixed-width time.
inline bool HasFixedWidthTime(const TimeTextSettings& settings) {
  return settings.Clock24 && settings.LeadingZero && settings.Separator.size() == 1;
}

// Writes the hour and minute of `minute` (minutes since midnight, below 1440) as HH?MM?, the
// part of the fixed-width time that every second of that minute shares.
inline char* AppendFixedWidthMinute(char* out, uint32_t minute, char separator) {
  out = AppendTwoDigits(out, minute / 60);
  *out++ = separator;
  out = AppendTwoDigits(out, minute % 60);
  *out++ = separator;
  return out;
}

// Writes a time of day 0 to 86399 as the fixed-width time HH?MM?SS. The caller has checked
// the range.
inline char* AppendFixedWidthTime(char* out, uint32_t seconds, char separator) {
  out = AppendFixedWidthMinute(out, seconds / 60, separator);
  return AppendTwoDigits(out, seconds % 60);
}

namespace FixedWidthTimeTexts {

inline constexpr uint32_t kSecondsPerHour = 3600;

// The part of a fixed-width time after its hour, with ':' for the separator, for each second
// of an hour: ":MM:SS" and a space, eight bytes, the last of them a space too.
struct MinuteAndSecondTexts {
  char Texts[kSecondsPerHour][8];
};

constexpr MinuteAndSecondTexts MakeMinuteAndSecondTexts() {
  MinuteAndSecondTexts texts{};
  for (uint32_t second = 0; second < kSecondsPerHour; ++second) {
    char* text = texts.Texts[second];
    const uint32_t minute = second / 60;
    text[0] = ':';
    text[1] = static_cast<char>('0' + minute / 10);
    text[2] = static_cast<char>('0' + minute % 10);
    text[3] = ':';
    text[4] = static_cast<char>('0' + second % 60 / 10);
    text[5] = static_cast<char>('0' + second % 10);
    text[6] = ' ';
    text[7] = ' ';
  }
  return texts;
}

inline constexpr MinuteAndSecondTexts kMinuteAndSecondTexts = MakeMinuteAndSecondTexts();

}  // namespace FixedWidthTimeTexts

// What turns the table's ':' into `separator`: eight bytes, zero but at the two separators,
// to be taken exclusive-or with an entry of MinuteAndSecondWord.
inline uint64_t MinuteAndSecondSeparators(char separator) {
  char bytes[8] = {};
  bytes[0] = static_cast<char>(':' ^ separator);
  bytes[3] = bytes[0];
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// The minute and second of `secondOfHour` (below 3600) as eight bytes to be stored after the
// hour's digits: ?MM?SS, a space, and one byte that belongs to no line. `separators` is
// MinuteAndSecondSeparators of the separator.
inline uint64_t MinuteAndSecondWord(uint32_t secondOfHour, uint64_t separators,
                                    const FixedWidthTimeTexts::MinuteAndSecondTexts& texts =
                                        FixedWidthTimeTexts::kMinuteAndSecondTexts) {
  uint64_t word;
  std::memcpy(&word, texts.Texts[secondOfHour], sizeof word);
  return word ^ separators;
}

}  // namespace kor
