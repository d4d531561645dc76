#include "HistoryLineFields.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "ErrorAssertions.h"

namespace {

using namespace std::string_literals;

constexpr HistoryRecord kStandard{20090818, 50709, 8712, 8715};

struct LineCase {
  std::string Line;       // as read: carriage returns still in it
  HistoryRecord Record;   // the record, where Message is empty
  std::string Message;    // the EConvertError message, or empty
  bool Standard;          // the standard shape, which the fast path takes
};

const LineCase kCases[] = {
    {"18/08/2009 14:05:09 8712 8715", kStandard, "", true},
    {"18/08/2009 14:05:09 8712 8715\r", kStandard, "", true},
    {"18/08/2009 14:05:09 -8712 -8715", {20090818, 50709, -8712, -8715}, "", true},
    {"01/01/1000 00:00:00 0 0", {10000101, 0, 0, 0}, "", true},
    {"31/12/9999 23:59:59 999999999 -999999999", {99991231, 86399, 999999999, -999999999}, "", true},
    {"00/00/0000 99:99:99 -0 00", {0, 362439, 0, 0}, "", true},
    {"18/08/2009 14:05:09 0008712 008715", kStandard, "", true},
    // Lines the fast path leaves to the general rules.
    {"18/08/2009 14:05:09 8712 8715 ", kStandard, "", false},
    {"18/08/2009 14:05:09 8712 8715\t", kStandard, "", false},
    {"18/08/2009 14:05:09 8712   8715", kStandard, "", false},
    {"18-08-2009 14:05:09 8712 8715", kStandard, "", false},
    {"18.08.2009 14.05.09 8712 8715", kStandard, "", false},
    {"18/08/2009 14:05:09.250 8712 8715", kStandard, "", false},
    {"18/08/2009 14:05:09 +8712 $220B", kStandard, "", false},
    {"18/08/2009 14:05:09 2147483647 -2147483648", {20090818, 50709, INT32_MAX, INT32_MIN}, "", false},
    {"18/08/2009 14:05:09 1234567890 1", {20090818, 50709, 1234567890, 1}, "", false},
    {"18/08/2009 14:05:09 8712 8715\0tail"s, kStandard, "", false},
    {"18/08/2009 14:05:09 8712 \x1F" "8715\x1F", kStandard, "", false},
    {"18/08/2009 -1:00:00 1 2", {20090818, -3600, 1, 2}, "", false},
    {"18/08/2009 14:05:09 8712", {}, "''", false},
    {"18/08/2009 14:05:09", {}, "''", false},
    {"18/08/2009 14:05:09 8712 8715 1", {}, "'8715 1'", false},
    {"18/08/2009  14:05:09 8712 8715", {}, "' '", false},
    {"18/08/2009 14:05:09  8712 8715", {}, "''", false},
    {"18/08/2009 14:05:09 8712\t8715", {}, "''", false},
    {"18/08/2009 14:05:09 8712\t8715 ", {}, "'8712\t8715'", false},
    {"18/08/2009\t14:05:09 8712 8715", {}, "'2 '", false},
    {"18/08/2009\t14:05:09 12:34:56 8715 9", {20090818, 45296, 8715, 9}, "", false},
    {"18/08/2009 9:05:09 8712 8715", {}, "'9:'", false},
    {"18/08/2009 02:05:09 PM 8712 8715", {}, "'PM'", false},
    {"18/08/2009 PM 02:05:09 8712 8715", {}, "'PM'", false},
    {"2009-08-18 14:05:09 8712 8715", {}, "'8-189-20'", false},
    {"18/08/2009 14:05:09 8712 1000000000000", {}, "'1000000000000'", false},
    {"18/08/2009 14:05:09 - 1", {}, "'-'", false},
    {"18/08/2009 14:05:09 1 -", {}, "'-'", false},
    {"18/08/2009 14:05:09 1 ", {}, "''", false},
    {"", {}, "''", false},
    {"nospace", {}, "''", false},
    {" 18/08/2009 14:05:09 8712 8715", {}, "''", false},
    {"8/8/2009 14:05:09 8712 8715", {}, "''", false},
    {"x8/08/2009 14:05:09 8712 8715", {}, "'200908x8'", false},
    {"18/08/2009 14:05:0x 8712 8715", {}, "'0x'", false},
    {"18/08/2009 14:05:09 8712 87x5", {}, "'87x5'", false},
};

TEST(HistoryLine, GeneralRulesGiveTheRecordOrTheFirstFailingField) {
  for (const LineCase& c : kCases) {
    if (c.Standard || c.Line.find('\r') != std::string::npos) continue;
    SCOPED_TRACE(c.Line);
    if (c.Message.empty()) {
      EXPECT_EQ(ParseHistoryLine(c.Line), c.Record);
    } else {
      EXPECT_EQ(MessageOf<EConvertError>([&] { ParseHistoryLine(c.Line); }),
                c.Message + " is not a valid integer value");
    }
  }
}

TEST(HistoryLine, FastPathTakesExactlyTheStandardShapeAndAgreesWithTheGeneralRules) {
  for (const LineCase& c : kCases) {
    SCOPED_TRACE(c.Line);
    HistoryRecord fast{-7, -7, -7, -7};
    EXPECT_EQ(ParseStandardHistoryLine(c.Line, fast), c.Standard);
    if (!c.Standard) continue;
    EXPECT_EQ(fast, c.Record);
    std::string text = c.Line;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    EXPECT_EQ(ParseHistoryLine(text), c.Record);
  }
}

}  // namespace
