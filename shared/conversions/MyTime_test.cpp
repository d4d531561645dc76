/*
 * Tests the conversions between hh:mm:ss text and counts of seconds. It covers how
 * TimeTextToSeconds reads text and the error text it gives, that SecondsToTime and
 * SecondsToTimeText refuse counts outside one day, and how SecondsToTimeText formats under
 * combinations of TimeTextSettings fields. Each table-driven test wraps every row in SCOPED_TRACE,
 * so a failure names its input.
 */
#include "MyTime.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "ErrorAssertions.h"

namespace kor {

namespace {

// The table shows each part read from the two characters at offsets 0, 3 and 6 whatever the
// separators are, so "14.05.09" passes and text past offset 8 is ignored. A part may start with a
// blank or a sign: "-9:-9:-9" is -32400 - 540 - 9 = -32949. No part is range-checked: "99:99:99"
// is 356400 + 5940 + 99 = 362439.
TEST(TimeTextToSeconds, ReadsThreeTwoCharacterParts) {
  const std::pair<std::string, int32_t> cases[] = {
      {"14:05:09", 50709}, {"00:00:00", 0},         {"23:59:59", 86399},  {"99:99:99", 362439},
      {"-1:00:00", -3600}, {"14.05.09", 50709},     {"14:05:09 ", 50709}, {" 9:05:07", 32707},
      {"$A:00:00", 36000}, {"14:05:09.250", 50709}, {"-9:-9:-9", -32949}, {"$F:xF:$F", 54915},
      {"14:05:0", 50700},
  };
  for (const auto& [text, seconds] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(TimeTextToSeconds(text), seconds);
  }
}

// The message quotes the failing two-character part: "1:" fails on its colon and "9 " on its
// trailing blank. Text too short to reach a part quotes that part as empty.
TEST(TimeTextToSeconds, NamesTheFirstPartThatFails) {
  const std::pair<std::string, std::string> cases[] = {
      {"1:02:03", "1:"}, {"14:05", ""},         {"", ""},           {"14", ""},
      {"14:0", ""},      {"PM 02:05:09", "PM"}, {"14:0x:09", "0x"}, {"14:05:9 ", "9 "},
  };
  for (const auto& c : cases) {
    const std::string& text = c.first;
    SCOPED_TRACE(text);
    EXPECT_EQ(MessageOf<EConvertError>([&text] { TimeTextToSeconds(text); }),
              "'" + c.second + "' is not a valid integer value");
  }
}

// Only 0 to 86399 lie inside the day. Every listed count outside that range, out to INT32_MIN and
// INT32_MAX, is refused by both functions with the same message.
TEST(SecondsToTime, GivesTheFractionOfTheDayInsideTheDayOnly) {
  EXPECT_EQ(SecondsToTime(0), 0.0);
  EXPECT_EQ(SecondsToTime(43200), 0.5);
  EXPECT_DOUBLE_EQ(SecondsToTime(86399), 86399.0 / 86400.0);
  for (const int32_t refused : {86400, -1, 235929599, -235846799, 235929600, -235929600, -235846800,
                                INT32_MAX, INT32_MIN}) {
    SCOPED_TRACE(refused);
    EXPECT_EQ(MessageOf<EConvertError>([&] { SecondsToTime(refused); }),
              "Invalid argument to time encode");
    EXPECT_EQ(MessageOf<EConvertError>([&] { SecondsToTimeText(refused, TimeTextSettings{}); }),
              "Invalid argument to time encode");
  }
}

// Sets every field, with the designators defaulting to "AM" and "PM".
TimeTextSettings Settings(bool clock24, bool leadingZero, bool before, std::string separator,
                          std::string am = "AM", std::string pm = "PM") {
  TimeTextSettings settings;
  settings.Clock24 = clock24;
  settings.LeadingZero = leadingZero;
  settings.DesignatorBefore = before;
  settings.Separator = std::move(separator);
  settings.AmDesignator = std::move(am);
  settings.PmDesignator = std::move(pm);
  return settings;
}

// An empty designator still leaves its separating blank, and a 24-hour clock writes no designator
// even when the designator is set to go before. TimeTextSettings{} gives the 12-hour clock with no
// leading zero and lowercase designators after the time.
TEST(SecondsToTimeText, WritesTheLongTimeFormatOfTheSettings) {
  struct Row {
    TimeTextSettings Settings;
    std::string Texts[4];  // for 0, 3661, 43200, 86399
  };
  const Row rows[] = {
      {Settings(true, true, false, ":"), {"00:00:00", "01:01:01", "12:00:00", "23:59:59"}},
      {Settings(true, false, false, ":"), {"0:00:00", "1:01:01", "12:00:00", "23:59:59"}},
      {Settings(false, false, false, ":"),
       {"12:00:00 AM", "1:01:01 AM", "12:00:00 PM", "11:59:59 PM"}},
      {Settings(false, true, true, ":"),
       {"AM 12:00:00", "AM 01:01:01", "PM 12:00:00", "PM 11:59:59"}},
      {TimeTextSettings{}, {"12:00:00 am", "1:01:01 am", "12:00:00 pm", "11:59:59 pm"}},
      {Settings(true, true, false, "."), {"00.00.00", "01.01.01", "12.00.00", "23.59.59"}},
      {Settings(true, true, false, ""), {"000000", "010101", "120000", "235959"}},
      {Settings(false, false, false, ":", "", ""),
       {"12:00:00 ", "1:01:01 ", "12:00:00 ", "11:59:59 "}},
      {Settings(true, true, true, ":"), {"00:00:00", "01:01:01", "12:00:00", "23:59:59"}},
  };
  const int32_t counts[4] = {0, 3661, 43200, 86399};
  for (const Row& row : rows) {
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(row.Texts[i]);
      EXPECT_EQ(SecondsToTimeText(counts[i], row.Settings), row.Texts[i]);
    }
  }
}

// Hour 0 is written as 12 with AM, and hours 13 to 23 less twelve with PM: 46800 is hour 13,
// written 01:00:00 PM.
TEST(SecondsToTimeText, TwelveHourClockAroundNoonAndMidnight) {
  const TimeTextSettings settings = Settings(false, true, false, ":");
  const std::pair<int32_t, std::string> cases[] = {
      {3599, "12:59:59 AM"},  {39600, "11:00:00 AM"}, {43199, "11:59:59 AM"},
      {46800, "01:00:00 PM"}, {82800, "11:00:00 PM"},
  };
  for (const auto& [seconds, text] : cases) {
    EXPECT_EQ(SecondsToTimeText(seconds, settings), text);
  }
}

}  // namespace

}  // namespace kor
