/*
 * Checks the one-line writer against literal lines and against the text of its parts. It also
 * checks that the many-line writer writes the same text when fed one encoded record at a time,
 * with one cache carried across them. Both helpers fill the room past what may be written with
 * '#', so any byte written beyond the promise shows as a changed guard. The tests cover the field
 * layout at the integer extremes, dates and minutes that repeat or change between lines, and
 * 12-hour formats with long designators or an empty separator. They also cover counts of seconds
 * outside the day, which both writers refuse with the same message, the fast one also telling how
 * many lines stand before the refused one.
 */
#include "HistoryLineText.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "ErrorAssertions.h"
#include "HistoryLineTextFast.h"
#include "IntegerToText.h"
#include "MyDateTimeUtils.h"

namespace kor {

namespace {

// The line of the safe writer, which writes nothing past it: the guard after it stays whole.
std::string LineOf(const HistoryRecord& record, const TimeTextSettings& settings) {
  const std::size_t longest = LongestHistoryLine(settings);
  // Eight '#' bytes stand past the longest line, and the plain writer may use at most `longest`
  // bytes, so everything from the line's end on must still be '#'.
  std::string line(longest + 8, '#');
  char* end = AppendHistoryLine(line.data(), record, settings);
  const auto length = static_cast<std::size_t>(end - line.data());
  EXPECT_LE(length, longest);
  EXPECT_EQ(line.substr(length), std::string(line.size() - length, '#'));
  line.resize(length);
  return line;
}

// The same records written one after another by the line writer with one HistoryLineCache,
// each on its own into room of the longest line and the overrun, with a guard after it.
std::string LinesOf(const std::vector<HistoryRecord>& records, const TimeTextSettings& settings) {
  HistoryLineCache cache(settings);
  // Each call gets exactly the room AppendHistoryLines is promised for one line: the longest line
  // plus kHistoryLineOverrun; the eight '#' after it catch any write beyond.
  const std::size_t room = LongestHistoryLine(settings) + kHistoryLineOverrun;
  std::string lines;
  for (const HistoryRecord& record : records) {
    unsigned char bytes[kHistoryRecordSize];
    EncodeHistoryRecord(record, bytes);
    std::string buffer(room + 8, '#');
    char* end = buffer.data();
    // A count of one with the same cache each time makes every line after the first start from the
    // date and hour texts kept from the line before.
    AppendHistoryLines(end, bytes, 1, cache);
    EXPECT_EQ(buffer.substr(room), "########");
    lines.append(buffer.data(), end);
  }
  return lines;
}

TimeTextSettings Clock24() {
  TimeTextSettings settings;
  settings.Clock24 = true;
  settings.LeadingZero = true;
  return settings;
}

TimeTextSettings Clock24Dotted() {
  TimeTextSettings settings = Clock24();
  settings.Separator = std::string(1, '.');
  return settings;
}

// 50709 seconds is 14 hours (50400), 5 minutes (300) and 9 seconds, hence "14:05:09"; the other
// rows put INT32_MIN and INT32_MAX in each value and odd dates in front.
TEST(AppendHistoryLine, FourFieldsSingleSpacesCrLf) {
  const std::pair<HistoryRecord, std::string> cases[] = {
      {{20090818, 50709, 8712, 8715}, "18/08/2009 14:05:09 8712 8715\r\n"},
      {{0, 0, INT32_MIN, INT32_MAX}, "0//0 00:00:00 -2147483648 2147483647\r\n"},
      {{123, 86399, -1, 0}, "23//123 23:59:59 -1 0\r\n"},
      {{INT32_MIN, 1, INT32_MIN, INT32_MIN}, "48/74/-214 00:00:01 -2147483648 -2147483648\r\n"},
  };
  std::vector<HistoryRecord> records;
  std::string lines;
  for (const auto& [record, line] : cases) {
    EXPECT_EQ(LineOf(record, Clock24()), line);
    records.push_back(record);
    lines += line;
  }
  EXPECT_EQ(LinesOf(records, Clock24()), lines);
}

TEST(AppendHistoryLine, ValuesOfEveryLengthAndDatesKeptFromLineToLine) {
  const int32_t values[] = {0,          7,         -7,         10,        99,        100,
                            999,        1000,      9999,       10000,     -10000,    10005,
                            1000000,    -1000001,  12345678,   99999999,  -99999999, 100000000,
                            -100000000, 999999999, 1000000000, INT32_MAX, INT32_MIN};
  // Repeated and alternating dates make consecutive lines keep a date, change it and return to an
  // earlier one, so the kept date text is both reused and replaced.
  const int32_t dates[] = {20090818, 20090818, 20090819, 0, 0, 20090819, -1, 99999999, 10000000};
  const TimeTextSettings dotted = Clock24Dotted();
  TimeTextSettings twelveHour;
  twelveHour.AmDesignator = "AM";
  twelveHour.PmDesignator = "PM";
  for (const TimeTextSettings& settings : {Clock24(), dotted, twelveHour}) {
    std::vector<HistoryRecord> records;
    std::string lines;
    std::size_t next = 0;
    for (const int32_t value1 : values) {
      for (const int32_t value2 : {value1, 1, -1}) {
        // Braced initializers run left to right, so `next` is already incremented when Seconds is
        // computed: the first record gets 3593 seconds (00:59:53), and each next one moves on by
        // 3593 modulo a day, changing hour and minute.
        const HistoryRecord record{dates[next++ % std::size(dates)],
                                   static_cast<int32_t>(next * 3593 % 86400), value1, value2};
        records.push_back(record);
        lines += DateNumberToText(record.Date) + " " + SecondsToTimeText(record.Seconds, settings) +
                 " " + IntegerToText(value1) + " " + IntegerToText(value2) + "\r\n";
      }
    }
    std::string single;
    for (const HistoryRecord& record : records) single += LineOf(record, settings);
    EXPECT_EQ(single, lines);
    EXPECT_EQ(LinesOf(records, settings), lines);
  }
}

TEST(AppendHistoryLine, LinesSharingTheirDateOrMinuteOrNeither) {
  // Neighbouring records share date and minute, share the minute across a date change, change
  // minute on the same date, and return to an earlier date and time; 50771 seconds is 14:06:11.
  const std::vector<HistoryRecord> records = {{20090818, 50709, 1, 2},
                                              {20090818, 50710, 1, 2},
                                              {20090819, 50711, 1, 2},
                                              {20090819, 50771, 1, 2},
                                              {20090818, 50771, 1, 2},
                                              {20090818, 0, 1, 2},
                                              {0, 0, 1, 2},
                                              {0, 59, 1, 2},
                                              {0, 60, 1, 2},
                                              {0, 86399, 1, 2},
                                              {20090818, 86399, 1, 2},
                                              {20090818, 50709, 1, 2}};
  const TimeTextSettings dotted = Clock24Dotted();
  for (const TimeTextSettings& settings : {Clock24(), dotted}) {
    std::string lines;
    for (const HistoryRecord& record : records) lines += LineOf(record, settings);
    EXPECT_EQ(LinesOf(records, settings), lines);
  }
  // These five lines in the dotted format tie the reused date and hour prefix to literal text, not
  // only to agreement with the plain writer.
  EXPECT_EQ(LinesOf({records.begin(), records.begin() + 5}, dotted),
            "18/08/2009 14.05.09 1 2\r\n18/08/2009 14.05.10 1 2\r\n19/08/2009 14.05.11 1 2\r\n"
            "19/08/2009 14.06.11 1 2\r\n18/08/2009 14.06.11 1 2\r\n");
}

TEST(AppendHistoryLine, GeneralTimeFormatsAndTheLongestLine) {
  TimeTextSettings settings;  // the defaults: 12-hour clock, designator after
  settings.AmDesignator = "vorm.";
  settings.PmDesignator = "nachmittags";
  EXPECT_EQ(LineOf({INT32_MIN, 50709, INT32_MIN, INT32_MIN}, settings),
            "48/74/-214 2:05:09 nachmittags -2147483648 -2147483648\r\n");
  EXPECT_EQ(LinesOf({{INT32_MIN, 50709, INT32_MIN, INT32_MIN}}, settings),
            "48/74/-214 2:05:09 nachmittags -2147483648 -2147483648\r\n");
  settings.DesignatorBefore = true;
  settings.Separator = "";
  EXPECT_EQ(LineOf({20090818, 0, 1, 2}, settings), "18/08/2009 vorm. 120000 1 2\r\n");
  EXPECT_EQ(LinesOf({{20090818, 0, 1, 2}}, settings), "18/08/2009 vorm. 120000 1 2\r\n");
  // A designator longer than the line buffer of a single line.
  settings.AmDesignator = std::string(200, 'a');
  // LineOf also checks the length against LongestHistoryLine, so the longest line must grow with
  // the designator.
  EXPECT_EQ(LineOf({20090818, 0, 1, 2}, settings),
            "18/08/2009 " + settings.AmDesignator + " 120000 1 2\r\n");
  EXPECT_EQ(LinesOf({{20090818, 0, 1, 2}}, settings),
            "18/08/2009 " + settings.AmDesignator + " 120000 1 2\r\n");
}

TEST(AppendHistoryLine, RefusesCountsOutsideTheDayInEveryFormat) {
  TimeTextSettings twelveHour;
  for (const TimeTextSettings& settings : {Clock24(), twelveHour}) {
    for (const int32_t seconds : {86400, -1, INT32_MIN, INT32_MAX, 235929600}) {
      SCOPED_TRACE(seconds);
      EXPECT_EQ(MessageOf<EConvertError>([&] {
                  LineOf({20090818, seconds, 1, 2}, settings);
                }),
                "Invalid argument to time encode");
      EXPECT_EQ(MessageOf<EConvertError>([&] {
                  // The refused record comes second, after a valid line has filled the cache, so
                  // the fast writer must also refuse it when working from its kept state.
                  LinesOf({{20090818, 0, 1, 2}, {20090818, seconds, 1, 2}}, settings);
                }),
                "Invalid argument to time encode");
    }
  }
}

TEST(AppendHistoryLines, ARefusedTimeLeavesTheCompleteLinesBeforeIt) {
  const HistoryRecord records[] = {{20090818, 50709, 8712, 8715},
                                   {20090818, 50710, 1, 2},
                                   {20090818, 86400, 3, 4},
                                   {1, 1, 1, 1}};
  unsigned char bytes[sizeof records];
  for (std::size_t i = 0; i < std::size(records); ++i) {
    EncodeHistoryRecord(records[i], bytes + i * kHistoryRecordSize);
  }
  const TimeTextSettings settings = Clock24();
  HistoryLineCache cache(settings);
  // Four lines' worth of room is more than the two complete lines and the overrun need.
  std::string buffer(4 * (LongestHistoryLine(settings) + kHistoryLineOverrun), '#');
  char* out = buffer.data();
  try {
    AppendHistoryLines(out, bytes, 4, cache);
    ADD_FAILURE() << "nothing raised";
  } catch (const EConvertError& error) {
    EXPECT_EQ(error.Message(), "Invalid argument to time encode");
    // How many records' lines stand before the refused one.
    EXPECT_EQ(error.Record(), 2u);
    EXPECT_EQ(error.Field(), HistoryField::Seconds);
  }
  // `out` stands after the second line; whatever was written for the refused third record lies
  // beyond it and is not part of the result.
  EXPECT_EQ(std::string(buffer.data(), out),
            "18/08/2009 14:05:09 8712 8715\r\n18/08/2009 14:05:10 1 2\r\n");
}

}  // namespace

}  // namespace kor
