#include "StandardLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "HistoryLineCases.h"
#include "HistoryLineFields.h"

namespace kor {

namespace {

using namespace HistoryLineCases;

TEST(StandardLines, FastReaderTakesExactlyTheStandardLinesAndAgreesWithTheFieldRules) {
  for (const LineCase& c : kLineCases) {
    SCOPED_TRACE(c.Line);
    HistoryRecord fast{-7, -7, -7, -7};
    EXPECT_EQ(ParseStandardLine(c.Line, fast), c.Standard);
    if (!c.Standard) continue;
    EXPECT_EQ(fast, c.Record);
    std::string text = c.Line;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    EXPECT_EQ(ParseHistoryLine(text), c.Record);
  }
}

// The line as the conversion's buffer holds it: its line feed, the next line, then bytes that
// belong to no line, so that nothing past the line end may change what is read.
std::string InBuffer(const std::string& line, const std::string& after) {
  std::string text = line + "\n" + after;
  text.append(kStandardLineReach, '7');
  return text;
}

// A short standard line, which ParseShortStandardLines takes: standard, without a sign, values
// of at most eight digits that take with the space between them at most sixteen characters.
bool IsShortStandardLine(const LineCase& c) {
  if (!c.Standard || c.Line.find('-') != std::string::npos) return false;
  const std::size_t space = c.Line.find(' ', 20);
  const std::size_t end = std::min(c.Line.find('\r'), c.Line.size());
  return space - 20 <= 8 && end - space - 1 <= 8 && end - 20 <= 16;
}

TEST(StandardLines, FastReaderInTheReadBufferTakesExactlyTheStandardLines) {
  for (const LineCase& c : kLineCases) {
    // Each line as read, and where it has none, with a CR before its line feed as well.
    std::vector<std::string> lines = {c.Line};
    if (c.Line.empty() || c.Line.back() != '\r') lines.push_back(c.Line + "\r");
    for (const std::string& line : lines) {
      SCOPED_TRACE(line);
      const std::string text = InBuffer(line, "18/08/2009 14:05:09 1 2\n");
      HistoryRecord fast{-7, -7, -7, -7};
      const char* next = ParseStandardLineAt(text.data(), fast);
      EXPECT_EQ(next != nullptr, c.Standard);
      if (next == nullptr) continue;
      EXPECT_EQ(next, text.data() + line.size() + 1);
      EXPECT_EQ(fast, c.Record);
    }
  }
}

using ShortStandardLinesReader = const char* (*)(const char*, const char*, unsigned char*,
                                                 std::size_t, std::size_t&);

// The reader the conversion uses, and the portable one (the same on targets without SSE2).
const ShortStandardLinesReader kShortStandardLinesReaders[] = {ParseShortStandardLines,
                                                               ParseShortStandardLinesPortable};

TEST(StandardLines, ShortStandardLinesReaderTakesThemAndStopsBeforeAnyOther) {
  for (const LineCase& c : kLineCases) {
    for (const ShortStandardLinesReader read : kShortStandardLinesReaders) {
      SCOPED_TRACE(c.Line);
      // The line three times, then a line that the fast reader does not take.
      std::string line = c.Line;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::string repeated = line;
      repeated.append("\r\n").append(line).append("\n").append(line).append("\r\n");
      const std::string text = InBuffer(repeated + "x", "");
      unsigned char records[4 * kHistoryRecordSize] = {};
      std::size_t count = 99;
      const char* stop = read(text.data(), text.data() + repeated.size() + 1, records, 4, count);
      if (!IsShortStandardLine(c)) {
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(stop, text.data());
        continue;
      }
      ASSERT_EQ(count, 3u);
      EXPECT_EQ(stop, text.data() + repeated.size());
      for (std::size_t i = 0; i < count; ++i) {
        EXPECT_EQ(DecodeHistoryRecord(records + i * kHistoryRecordSize), c.Record);
      }
      // No more records than there is room for; the rest stays for the next call.
      stop = read(text.data(), text.data() + repeated.size(), records, 2, count);
      EXPECT_EQ(count, 2u);
      EXPECT_EQ(stop, text.data() + repeated.find('\n', repeated.find('\n') + 1) + 1);
    }
  }
}

// Runs of short standard lines of every length, mostly same-layout lines, with now and then a
// line of another form or one cut short, and every way for a run to end: at the room for
// records, at the last start allowed, at another line.
TEST(StandardLines, ShortStandardLinesReadersAgreeWithAndWithoutSse2) {
  std::mt19937 random(20090818);
  auto digits = [&](unsigned count) {
    std::string text;
    for (unsigned i = 0; i < count; ++i) text += static_cast<char>('0' + random() % 10);
    return text;
  };
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    const unsigned lines = random() % 12;
    unsigned length1 = 0;
    unsigned length2 = 0;
    for (unsigned i = 0; i < lines; ++i) {
      // Mostly same-layout lines, as in a history.
      if (i == 0 || random() % 3 == 0) {
        length1 = 1 + random() % 9;
        length2 = 1 + random() % 9;
      }
      const unsigned kind = random() % 12;
      // A Ctrl-Z among the second value's digits.
      std::string value2 = kind == 2 ? "\x1a" : "";
      value2.append(digits(length2));
      text.append(random() % 5 == 0 ? "19/08/2009 14:0" : "18/08/2009 14:0");
      text.append(digits(1)).append(":").append(digits(2)).append(" ");
      text.append(digits(length1)).append(" ").append(value2);
      const bool carriageReturn = random() % 4 != 0;
      switch (kind) {
        case 0:
          text += " ";
          break;
        case 1:
          text += "\r\r";
          break;
        case 3:
          // A line feed in place of one byte: a short line, then what is left of this one.
          text[text.size() - 1 - random() % 24] = '\n';
          break;
        case 4: {
          // Any one byte of the line changed.
          const std::size_t start = text.rfind('\n') + 1;
          text[start + random() % (text.size() - start)] = static_cast<char>(random() % 64);
          break;
        }
        default:
          if (carriageReturn) text += "\r";
      }
      text += "\n";
    }
    const std::size_t size = text.size();
    text.append(kStandardLineReach, random() % 2 == 0 ? '\n' : '7');
    const char* last = text.data() + random() % (size + 1);
    const std::size_t room = random() % 14;
    std::vector<unsigned char> used(16 * kHistoryRecordSize, 0);
    std::vector<unsigned char> portable(16 * kHistoryRecordSize, 0);
    std::size_t usedCount = 99;
    std::size_t portableCount = 98;
    SCOPED_TRACE(testing::Message() << "round " << round);
    EXPECT_EQ(
        ParseShortStandardLines(text.data(), last, used.data(), room, usedCount),
        ParseShortStandardLinesPortable(text.data(), last, portable.data(), room, portableCount));
    EXPECT_EQ(usedCount, portableCount);
    EXPECT_TRUE(
        std::equal(used.begin(), used.begin() + usedCount * kHistoryRecordSize, portable.begin()));
  }
}

}  // namespace

}  // namespace kor
