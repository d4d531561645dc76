#include "HistoryLineConversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "ConverterErrors.h"
#include "HistoryLineFields.h"
#include "MemoryTextSource.h"

namespace kor {

namespace {

using namespace std::string_literals;

// What a conversion gave: the record bytes of the lines converted, and the message of the
// line that failed (empty when none did).
struct Outcome {
  std::string Records;
  std::string Message;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
  return out << outcome.Records.size() / kHistoryRecordSize << " records, message '"
             << outcome.Message << "'";
}

// Every line through the reader and the field rules alone, one line at a time.
Outcome ConvertLineByLine(const std::string& text) {
  MemoryTextSource source(text, text.size() + 1);
  TextLineSplitter reader(1 << 16);
  Outcome outcome;
  std::string_view raw;
  std::string storage;
  try {
    for (TextLineStep step; (step = ReadRawLineFrom(source, reader, raw)) != TextLineStep::Ended;) {
      if (step != TextLineStep::Line) continue;
      unsigned char bytes[kHistoryRecordSize];
      EncodeHistoryRecord(ParseHistoryLine(LineText(raw, storage)), bytes);
      outcome.Records.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }
  } catch (const EConvertError& error) {
    outcome.Message = error.Message();
  }
  return outcome;
}

Outcome Convert(const std::string& text, std::size_t step, std::size_t capacity,
                std::size_t blockRecords) {
  MemoryTextSource source(text, step);
  TextLineSplitter reader(capacity);
  Outcome outcome;
  RecordBlock block(blockRecords);
  auto collect = [&] {
    outcome.Records.append(reinterpret_cast<const char*>(block.Data()),
                           block.Count * kHistoryRecordSize);
    EmptyRecordBlock(block);
  };
  try {
    ConvertHistoryLinesFrom(source, reader, block, collect);
  } catch (const EConvertError& error) {
    outcome.Message = error.Message();
    collect();
  }
  return outcome;
}

// Lines of every kind: short standard lines, standard lines that are not short (a sign, nine
// digits), lines of no standard shape that convert, lines that fail, and the bytes that the
// reading rules treat specially.
std::string RandomLine(std::mt19937& random) {
  auto digits = [&](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += static_cast<char>('0' + random() % 10);
    return text;
  };
  auto value = [&] {
    const int kind = static_cast<int>(random() % 10);
    if (kind == 0) return std::string(1, '-').append(digits(1 + static_cast<int>(random() % 9)));
    if (kind == 1) return digits(9);
    return digits(1 + static_cast<int>(random() % 8));
  };
  const std::string timeStamp = digits(2) + "/" + digits(2) + "/" + digits(4) + " " + digits(2) +
                                ":" + digits(2) + ":" + digits(2) + " ";
  switch (random() % 16) {
    case 0:
      return "18.08.2009 14.05.09 " + value() + "  " + value() + " \t";
    case 1:
      return timeStamp + value() + " " + value() + "\r\r";
    case 2:
      return timeStamp + value() + "\r " + value();
    case 3:
      return timeStamp + "+" + digits(3) + " $" + digits(2);
    case 4:
      return timeStamp + value() + " " + value() + "\x1a" + timeStamp;
    case 5:
      return timeStamp + digits(2) + "\x80" + " " + digits(3);
    case 6:
      return "18/08/2009 14:05:09 " + digits(12) + " 1";
    case 7:
      return timeStamp + value();
    default:
      return timeStamp + value() + " " + value() + (random() % 2 ? "\r" : "");
  }
}

TEST(HistoryLineConversion, GivesTheRecordsAndTheFailureOfTheLineByLineRules) {
  std::mt19937 random(20090818);
  for (int text = 0; text < 300; ++text) {
    std::string content;
    const int lines = static_cast<int>(random() % 400);
    for (int line = 0; line < lines; ++line) {
      // Mostly short standard lines, with a stray line now and then.
      if (random() % 8 == 0) {
        content += RandomLine(random);
      } else {
        // Lines of a few dates and minutes, so that one after another they share the date,
        // the hour or the minute in every combination.
        content.append(random() % 4 == 0 ? "19/08/2009 1" : "18/08/2009 1");
        content.append(random() % 4 == 0 ? "3:0" : "4:0").append(std::to_string(random() % 3));
        content.append(":").append(std::to_string(10 + random() % 50));
        content.append(" ").append(std::to_string(random() % 100000)).append(" ");
        content.append(std::to_string(random() % 100000)).append("\r");
      }
      content += '\n';
    }
    if (random() % 2 == 0 && !content.empty()) content.pop_back();
    const Outcome expected = ConvertLineByLine(content);
    for (const std::size_t capacity : {2, 63, 64, 65, 100, 4096, 1 << 16}) {
      const std::size_t step = capacity % 7 == 0 ? 13 : content.size() + 1;
      const std::size_t blockRecords = capacity % 3 == 0 ? 1 : 3;
      SCOPED_TRACE(testing::Message() << "text " << text << " capacity " << capacity);
      ASSERT_EQ(Convert(content, step, capacity, blockRecords), expected);
    }
  }
}

TEST(HistoryLineConversion, ReadingRulesAroundStandardLines) {
  const std::string line = "18/08/2009 14:05:09 8712 8715";
  struct Case {
    std::string Text;
    std::size_t Records;
  };
  const Case cases[] = {
      {"", 0},
      {line + "\r\n" + line + "\r\n", 2},
      {line + "\n" + line, 2},
      {line + "\r\n\x1a" + line + "\r\n", 1},
      {line + "\r\n" + line + "\x1a\r\n" + line, 2},
      {line + "\r\n" + line.substr(0, 25) + "\x1a" + line.substr(25) + "\r\n" + line, 1},
      {line + "\r" + "\n" + line + "\r\r\n", 2},
      // Values with NULs about them, between standard lines: the NULs are trimmed off.
      {line + "\r\n" +
           "18/08/2009 14:05:09 \0"
           "8712 \0"
           "8715\r\n"s +
           line,
       3},
  };
  for (const Case& c : cases) {
    for (const std::size_t capacity : {2, 40, 64, 1 << 16}) {
      SCOPED_TRACE(testing::Message() << '"' << c.Text << "\" capacity " << capacity);
      const Outcome outcome = Convert(c.Text, 1 << 20, capacity, 2);
      EXPECT_EQ(outcome, ConvertLineByLine(c.Text));
      EXPECT_EQ(outcome.Records.size(), c.Records * kHistoryRecordSize);
    }
  }
}

}  // namespace

}  // namespace kor
