#include "HistoryLineText.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "ErrorAssertions.h"

namespace {

std::string LineOf(const HistoryRecord& record, const TimeTextSettings& settings) {
  std::string line(LongestHistoryLine(settings), '\0');
  char* end = FormatHistoryLine(line.data(), record, settings);
  const auto length = static_cast<std::size_t>(end - line.data());
  EXPECT_LE(length, line.size());
  line.resize(length);
  return line;
}

TimeTextSettings Clock24() {
  TimeTextSettings settings;
  settings.Clock24 = true;
  settings.LeadingZero = true;
  return settings;
}

TEST(FormatHistoryLine, FourFieldsSingleSpacesCrLf) {
  const std::pair<HistoryRecord, std::string> cases[] = {
      {{20090818, 50709, 8712, 8715}, "18/08/2009 14:05:09 8712 8715\r\n"},
      {{0, 0, INT32_MIN, INT32_MAX}, "0//0 00:00:00 -2147483648 2147483647\r\n"},
      {{123, 86399, -1, 0}, "23//123 23:59:59 -1 0\r\n"},
      {{INT32_MIN, 1, INT32_MIN, INT32_MIN},
       "48/74/-214 00:00:01 -2147483648 -2147483648\r\n"},
  };
  for (const auto& [record, line] : cases) {
    EXPECT_EQ(LineOf(record, Clock24()), line);
  }
}

TEST(FormatHistoryLine, GeneralTimeFormatsAndTheLongestLine) {
  TimeTextSettings settings;  // the defaults: 12-hour clock, designator after
  settings.AmDesignator = "vorm.";
  settings.PmDesignator = "nachmittags";
  EXPECT_EQ(LineOf({INT32_MIN, 50709, INT32_MIN, INT32_MIN}, settings),
            "48/74/-214 2:05:09 nachmittags -2147483648 -2147483648\r\n");
  settings.DesignatorBefore = true;
  settings.Separator = "";
  EXPECT_EQ(LineOf({20090818, 0, 1, 2}, settings), "18/08/2009 vorm. 120000 1 2\r\n");
}

TEST(FormatHistoryLine, RefusesCountsOutsideTheDayInEveryFormat) {
  TimeTextSettings twelveHour;
  for (const TimeTextSettings& settings : {Clock24(), twelveHour}) {
    for (const int32_t seconds : {86400, -1, INT32_MIN, INT32_MAX, 235929600}) {
      SCOPED_TRACE(seconds);
      EXPECT_EQ(MessageOf<EConvertError>([&] { LineOf({20090818, seconds, 1, 2}, settings); }),
                "Invalid argument to time encode");
    }
  }
}

}  // namespace
