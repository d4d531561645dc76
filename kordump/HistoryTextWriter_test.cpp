/*
 * Tests HistoryTextWriter against the program's own line writer, one record at a time. It covers
 * the refusal of separators longer than one character, lines under designators of up to 200000
 * bytes written in two spans, the round trip through ReadHistoryText, and what a refused Seconds
 * count leaves in the text. Apart from the separator case, expected text is built with LineOf
 * rather than written out.
 */
#include "HistoryTextWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConverterErrors.h"
#include "ErrorAssertions.h"
#include "HistoryLineText.h"
#include "HistoryTextParser.h"

namespace kor {

namespace {

// Seconds 50709 is 14*3600 + 5*60 + 9, which is why the separator case expects "2", "05", "09" and
// "pm".
constexpr HistoryRecord kFirst{20090818, 50709, 8712, 8715};

TimeTextSettings TwelveHour(std::string am, std::string pm, bool before, std::string separator) {
  TimeTextSettings settings;
  settings.AmDesignator = std::move(am);
  settings.PmDesignator = std::move(pm);
  settings.DesignatorBefore = before;
  settings.Separator = std::move(separator);
  return settings;
}

// The line of one record by the program's line writer, in room it makes for it.
std::string LineOf(const HistoryRecord& record, const TimeTextSettings& settings) {
  // LongestHistoryLine bytes is enough room for any one line, and the resize trims to the end
  // pointer the line writer returns.
  std::string line(LongestHistoryLine(settings), '\0');
  line.resize(
      static_cast<std::size_t>(AppendHistoryLine(line.data(), record, settings) - line.data()));
  return line;
}

TEST(HistoryTextWriter, ASeparatorLongerThanOneCharacterIsRefusedWhereTheSettingsAreGiven) {
  for (const char* separator : {"ab", "abcd", "::"}) {
    const TimeTextSettings settings = TwelveHour("am", "pm", false, separator);
    EXPECT_EQ(MessageOf<EConvertError>([&] { HistoryTextWriter writer(settings); }),
              "Time separator longer than one character");
    EXPECT_EQ(MessageOf<EConvertError>([&] { SecondsToTimeText(50709, settings); }),
              "Time separator longer than one character");
  }
  // An empty separator is accepted, so the time digits run together.
  for (const char* separator : {"", ".", ":"}) {
    HistoryTextWriter writer(TwelveHour("am", "pm", false, separator));
    writer.Write(std::vector<HistoryRecord>{kFirst});
    EXPECT_EQ(writer.Text(),
              std::string("18/08/2009 2") + separator + "05" + separator + "09 pm 8712 8715\r\n");
  }
}

TEST(HistoryTextWriter, WritesTheProgramsLinesForDesignatorsOfAnyLength) {
  const std::string longAm(300, 'a');
  const std::string longPm(1000, 'p');
  const TimeTextSettings cases[] = {
      kRoundTripTimeTextSettings,
      TwelveHour("am", "pm", false, ":"),
      TwelveHour(longAm, "", false, "."),
      TwelveHour("", longPm, true, ""),
      TwelveHour(std::string(200000, 'x'), "pm", true, ":"),
  };
  std::vector<HistoryRecord> records;
  // A step of 997 gives 87 records, from 0 to 85742 seconds; the date varies with seconds % 3.
  for (int32_t seconds = 0; seconds < 86400; seconds += 997) {
    records.push_back({20090818 + seconds % 3, seconds, seconds * 7, -seconds});
  }
  for (const TimeTextSettings& settings : cases) {
    std::string expected;
    for (const HistoryRecord& record : records) expected += LineOf(record, settings);
    HistoryTextWriter writer(settings);
    // In two spans: the second one's lines follow the first one's.
    writer.Write(std::span(records).first(10));
    // The first span holds 10 records and this one the other 77.
    writer.Write(std::span(records).subspan(10));
    // The designator's size tells the settings cases apart when this fails.
    EXPECT_EQ(writer.Text(), expected) << settings.AmDesignator.size();
    EXPECT_EQ(WriteHistoryText(records, settings), expected);
    EXPECT_EQ(writer.Take(), expected);
    // Take has emptied the writer.
    EXPECT_EQ(writer.Text(), "");
  }
}

TEST(HistoryTextWriter, RoundTripSettingsReadBackIntoTheSameRecords) {
  constexpr int32_t kCount = 20000;
  std::vector<HistoryRecord> records;
  records.reserve(kCount);
  for (int32_t i = 0; i < kCount; ++i) {
    // With i at most 19999, Value1 rises to about -111022, so the sum never overflows, and every
    // Seconds value lies within the day.
    records.push_back({10000101 + i * 37, i * 4 % 86400, INT32_MIN + i * 107374, INT32_MAX - i});
  }
  EXPECT_EQ(ReadHistoryText(WriteHistoryText(records, kRoundTripTimeTextSettings)), records);
}

TEST(HistoryTextWriter, ARefusedSecondsCountNamesItsRecordAndLeavesTheLinesBefore) {
  struct Case {
    std::size_t Refused;
    int32_t Seconds;
  };
  for (const TimeTextSettings& settings :
       {kRoundTripTimeTextSettings, TwelveHour("am", "pm", true, ".")}) {
    // The cases cover the first record, an early one, a middle one and the last of the 10000,
    // including INT32_MIN.
    for (const Case c : {Case{0, -1}, Case{3, 86400}, Case{5000, INT32_MIN}, Case{9999, 90000}}) {
      std::vector<HistoryRecord> records(10000, kFirst);
      records[c.Refused].Seconds = c.Seconds;
      HistoryTextWriter writer(settings);
      // This earlier line stays in the text, which is why 0 to Refused gives Refused + 1 expected
      // lines while Record() counts only within the second Write.
      writer.Write(std::vector<HistoryRecord>{kFirst});
      try {
        writer.Write(records);
        ADD_FAILURE() << "nothing raised";
      } catch (const EConvertError& error) {
        EXPECT_EQ(error.Message(), "Invalid argument to time encode");
        EXPECT_EQ(error.Record(), c.Refused);
        EXPECT_EQ(error.Field(), HistoryField::Seconds);
      }
      std::string expected;
      for (std::size_t i = 0; i <= c.Refused; ++i) expected += LineOf(kFirst, settings);
      EXPECT_EQ(writer.Text(), expected) << c.Refused;
      writer.Clear();
      EXPECT_EQ(writer.Text(), "");
    }
  }
}

}  // namespace

}  // namespace kor
