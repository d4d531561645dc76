/*
 * Checks that the fixed-width time writers give the same text as the general writer
 * SecondsToTimeText. The first test checks which settings HasFixedWidthTime accepts, then compares
 * AppendFixedWidthTime with SecondsToTimeText. The second builds every second of the day from the
 * hour's two digits and the MinuteAndSecondWord stored after them.
 */
#include "FixedWidthTimeText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace kor {

namespace {

// Settings with these four fields given and every other field at its default.
TimeTextSettings Settings(bool clock24, bool leadingZero, bool before, std::string separator) {
  TimeTextSettings settings;
  settings.Clock24 = clock24;
  settings.LeadingZero = leadingZero;
  settings.DesignatorBefore = before;
  settings.Separator = std::move(separator);
  return settings;
}

TEST(FixedWidthTimeText, AgreesWithTheGeneralWriter) {
  EXPECT_FALSE(HasFixedWidthTime(Settings(true, false, false, ":")));
  EXPECT_FALSE(HasFixedWidthTime(Settings(false, true, false, ":")));
  // Only a one-character separator gives the eight-character width, so an empty one and a
  // two-character one are both refused.
  EXPECT_FALSE(HasFixedWidthTime(Settings(true, true, false, "")));
  EXPECT_FALSE(HasFixedWidthTime(Settings(true, true, false, "::")));
  for (const char separator : {':', '.'}) {
    const TimeTextSettings settings = Settings(true, true, false, std::string(1, separator));
    ASSERT_TRUE(HasFixedWidthTime(settings));
    // A step of 7 shares no factor with 60, so the seconds visited fall on every second and minute
    // value across the day.
    for (int32_t seconds = 0; seconds < 86400; seconds += 7) {
      char fixed[8];
      ASSERT_EQ(AppendFixedWidthTime(fixed, static_cast<uint32_t>(seconds), separator), fixed + 8);
      ASSERT_EQ(std::string(fixed, 8), SecondsToTimeText(seconds, settings)) << seconds;
    }
  }
}

// Every second of the day as the hour's two digits and the table's word after them: the time
// text and a space, under separators that differ from ':' in few bits and in many.
TEST(FixedWidthTimeText, MinuteAndSecondWordsFollowTheHour) {
  for (const char separator : {':', '.', ';', ' ', '\xb7'}) {
    const TimeTextSettings settings = Settings(true, true, false, std::string(1, separator));
    const uint64_t separators = MinuteAndSecondSeparators(separator);
    for (uint32_t seconds = 0; seconds < 86400; ++seconds) {
      // The two hour digits and the eight-byte word fill all ten bytes; only nine are compared,
      // since the word's last byte belongs to no line.
      char text[10];
      AppendTwoDigits(text, seconds / 3600);
      const uint64_t word = MinuteAndSecondWord(seconds % 3600, separators);
      std::memcpy(text + 2, &word, sizeof word);
      ASSERT_EQ(std::string(text, 9),
                SecondsToTimeText(static_cast<int32_t>(seconds), settings) + " ")
          << seconds;
    }
  }
}

}  // namespace

}  // namespace kor
