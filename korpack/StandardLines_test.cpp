#include "StandardLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "HistoryLineCases.h"
#include "HistoryLineFields.h"
#include "StandardLinesParsers.h"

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
// of at most eight digits.
bool IsShortStandardLine(const LineCase& c) {
  if (!c.Standard || c.Line.find('-') != std::string::npos) return false;
  const std::size_t space = c.Line.find(' ', 20);
  const std::size_t end = std::min(c.Line.find('\r'), c.Line.size());
  return space - 20 <= 8 && end - space - 1 <= 8;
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

TEST(StandardLines, ShortStandardLinesParserTakesThemAndStopsBeforeAnyOther) {
  for (const LineCase& c : kLineCases) {
    for (const ShortStandardLinesParser& reader : ShortStandardLinesParsers()) {
      SCOPED_TRACE(testing::Message() << reader.Name << ": " << c.Line);
      const ShortStandardLinesFunction read = reader.Parse;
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
// records, at the last start allowed, at another line. The reader in use against the portable
// one.
TEST(StandardLines, ShortStandardLinesParserInUseAgreesWithThePortableOne) {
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

// Each case line `copies` times with the same line end, then a line that no reader of short
// standard lines takes: runs long enough for the readers that take several lines at once.
TEST(StandardLines, EveryShortStandardLinesParserTakesRunsOfThemAndStopsBeforeAnyOther) {
  constexpr std::size_t kCopies = 9;
  for (const LineCase& c : kLineCases) {
    std::string line = c.Line;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A line of two carriage returns would be one of one here.
    if (!line.empty() && line.back() == '\r') continue;
    for (const char* end : {"\n", "\r\n"}) {
      std::string repeated;
      for (std::size_t i = 0; i < kCopies; ++i) repeated.append(line).append(end);
      const std::string text = InBuffer(repeated + "x", "");
      for (const ShortStandardLinesParser& reader : ShortStandardLinesParsers()) {
        SCOPED_TRACE(testing::Message() << reader.Name << ": " << line);
        std::vector<unsigned char> records(kCopies * kHistoryRecordSize);
        std::size_t count = 99;
        const char* stop = reader.Parse(text.data(), text.data() + repeated.size() + 1,
                                        records.data(), kCopies, count);
        if (!IsShortStandardLine(c)) {
          EXPECT_EQ(count, 0u);
          EXPECT_EQ(stop, text.data());
          continue;
        }
        ASSERT_EQ(count, kCopies);
        EXPECT_EQ(stop, text.data() + repeated.size());
        for (std::size_t i = 0; i < count; ++i) {
          EXPECT_EQ(DecodeHistoryRecord(records.data() + i * kHistoryRecordSize), c.Record);
        }
        // No more records than there is room for; the rest stays for the next call.
        for (const std::size_t room : {1u, 4u, 5u, 8u}) {
          stop =
              reader.Parse(text.data(), text.data() + repeated.size(), records.data(), room, count);
          EXPECT_EQ(count, room);
          EXPECT_EQ(stop, text.data() + room * (line.size() + std::strlen(end)));
        }
      }
    }
  }
}

// Random history text: runs of short standard lines of one layout (values of 1 to 9 digits,
// CR LF or LF), the minute moving on now and then and the date at times, with now and then a
// sign, a changed byte, a line broken off, or a line of another layout.
std::string RandomHistoryText(std::mt19937& random) {
  const auto digits = [&](unsigned count) {
    std::string text;
    for (unsigned i = 0; i < count; ++i) text += static_cast<char>('0' + random() % 10);
    return text;
  };
  const auto two = [](unsigned value) {
    return std::string{static_cast<char>('0' + value / 10 % 10),
                       static_cast<char>('0' + value % 10)};
  };
  static constexpr char kOddBytes[] = "\n\r -/:+x\x1a\x7f\x80\xff/:;\0";
  std::string text;
  unsigned day = 1 + random() % 28;
  unsigned minute = random() % 1440;
  const unsigned runs = 1 + random() % 4;
  for (unsigned run = 0; run < runs; ++run) {
    const unsigned length1 = 1 + random() % (random() % 4 == 0 ? 9 : 8);
    const unsigned length2 = 1 + random() % (random() % 4 == 0 ? 9 : 8);
    const bool carriageReturn = random() % 2 == 0;
    const unsigned lines = random() % 14;
    for (unsigned i = 0; i < lines; ++i) {
      if (random() % 5 == 0) minute = (minute + 1 + random() % 3) % 1440;
      if (random() % 40 == 0) day = 1 + random() % 28;
      const std::size_t start = text.size();
      text.append(two(day)).append("/08/2009 ");
      text.append(two(minute / 60)).append(":").append(two(minute % 60)).append(":");
      text.append(two(random() % 60)).append(" ");
      if (random() % 24 == 0) text += '-';
      text.append(digits(length1)).append(" ");
      if (random() % 24 == 0) text += '-';
      text.append(digits(length2));
      if (carriageReturn) text += '\r';
      text += '\n';
      switch (random() % 24) {
        case 0:
          // One byte of the line changed.
          text[start + random() % (text.size() - start)] =
              kOddBytes[random() % (sizeof kOddBytes - 1)];
          break;
        case 1:
          // The line broken off, and the next one starting where it stops.
          text.resize(start + random() % (text.size() - start));
          break;
        case 2:
          // One more digit: a line of another layout.
          text.insert(text.size() - (carriageReturn ? 2 : 1), 1, '7');
          break;
        default:
          break;
      }
    }
  }
  return text;
}

// Every reader against the portable one on `buffer`, whose last line start allowed is at
// `lastAt`, with room for `room` records (exactly as long): the same stop, the same count, the
// same records.
void ExpectReadersAgreeWithThePortableOne(std::span<const ShortStandardLinesParser> readers,
                                          const std::vector<char>& buffer, std::size_t lastAt,
                                          std::size_t room) {
  std::size_t expectedCount = 99;
  std::vector<unsigned char> expected(room * kHistoryRecordSize);
  const char* expectedStop = ParseShortStandardLinesPortable(buffer.data(), buffer.data() + lastAt,
                                                             expected.data(), room, expectedCount);
  for (const ShortStandardLinesParser& reader : readers) {
    SCOPED_TRACE(reader.Name);
    std::vector<unsigned char> records(room * kHistoryRecordSize);
    std::size_t count = 98;
    const char* stop =
        reader.Parse(buffer.data(), buffer.data() + lastAt, records.data(), room, count);
    EXPECT_EQ(stop - buffer.data(), expectedStop - buffer.data());
    ASSERT_EQ(count, expectedCount);
    EXPECT_TRUE(std::equal(
        records.begin(), records.begin() + static_cast<std::ptrdiff_t>(count * kHistoryRecordSize),
        expected.begin()));
  }
}

// Every parser of short standard lines against the portable one over random history text, the
// buffer ending at every distance from the text's end, and exactly as long as the reach from
// the last line start allowed (a heap block of that size, so that a read beyond it is caught
// under AddressSanitizer), with the room for records as long as the room given: the same stop,
// the same count, the same records.
TEST(StandardLines, ShortStandardLinesParsersAgreeWithThePortableOneAtEveryBufferEnd) {
  std::mt19937 random(20090818);
  const auto readers = ShortStandardLinesParsers();
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    std::string text = RandomHistoryText(random);
    const std::size_t size = text.size();
    // What follows the last line start allowed: line feeds, digits, or more lines, which no
    // reader may take.
    switch (random() % 3) {
      case 0:
        text.append(kStandardLineReach, '\n');
        break;
      case 1:
        text.append(kStandardLineReach, '7');
        break;
      default:
        while (text.size() < size + kStandardLineReach) text += "18/08/2009 14:05:09 8712 8715\n";
    }
    for (std::size_t lastAt = 0; lastAt <= size; ++lastAt) {
      std::vector<char> buffer(
          text.begin(), text.begin() + static_cast<std::ptrdiff_t>(lastAt + kStandardLineReach));
      const std::size_t room = random() % 24;
      SCOPED_TRACE(testing::Message()
                   << "last line start at " << lastAt << " of " << size << ", room " << room);
      ExpectReadersAgreeWithThePortableOne(readers, buffer, lastAt, room);
    }
  }
}

// Texts of the layouts that histories have, each line short: the values' widths by a pattern,
// the line ends by another. Every parser against the portable one, which takes every line, at
// every last line start allowed, the buffer exactly as long as the reach from there.
struct LayoutPattern {
  const char* Name;
  unsigned Lines;
  // The widths of the values of line i: Widths[(i / Every) % size], or at random among them
  // (Flip out of 100 a line) where Flip is not 0.
  std::vector<std::pair<unsigned, unsigned>> Widths;
  unsigned Every;
  unsigned Flip;
  // Out of 100 lines, those ended by CR LF.
  unsigned CarriageReturns;
  // Out of 100 lines, those whose minute moves on.
  unsigned NewMinutes;
};

std::string PatternedHistoryText(const LayoutPattern& pattern, std::mt19937& random) {
  std::string text;
  unsigned minute = 600;
  std::size_t widths = 0;
  for (unsigned i = 0; i < pattern.Lines; ++i) {
    if (pattern.Flip != 0) {
      if (random() % 100 < pattern.Flip) widths = random() % pattern.Widths.size();
    } else {
      widths = i / pattern.Every % pattern.Widths.size();
    }
    const auto [length1, length2] = pattern.Widths[widths];
    if (random() % 100 < pattern.NewMinutes) minute = (minute + 1) % 1440;
    const auto digits = [&](unsigned count) {
      std::string value(1, static_cast<char>('1' + random() % 9));
      while (value.size() < count) value += static_cast<char>('0' + random() % 10);
      return value;
    };
    char stamp[48];
    std::snprintf(stamp, sizeof stamp, "%02u/08/2009 %02u:%02u:%02u ", 18 + i / 50, minute / 60,
                  minute % 60, static_cast<unsigned>(random() % 60));
    text.append(stamp).append(digits(length1)).append(" ").append(digits(length2));
    text.append(random() % 100 < pattern.CarriageReturns ? "\r\n" : "\n");
  }
  return text;
}

TEST(StandardLines, ShortStandardLinesParsersAgreeWithThePortableOneOnEveryLayoutPattern) {
  const LayoutPattern patterns[] = {
      {"one layout, long runs", 60, {{4, 4}}, 1, 0, 100, 10},
      {"eight-digit values", 60, {{8, 8}}, 1, 0, 100, 10},
      {"eight-digit values and LF", 60, {{8, 8}}, 1, 0, 0, 10},
      {"eight digits, then shorter", 60, {{8, 8}, {8, 7}, {7, 8}, {1, 1}}, 5, 0, 50, 10},
      {"width every 2 lines", 60, {{4, 4}, {5, 5}}, 2, 0, 100, 10},
      {"width every line", 60, {{4, 5}, {5, 4}, {1, 8}}, 1, 0, 100, 10},
      {"crossing 9999", 60, {{4, 4}, {4, 5}, {5, 5}, {5, 4}}, 3, 0, 100, 10},
      {"widths at random", 60, {{4, 4}, {5, 5}, {8, 8}, {1, 2}}, 1, 40, 100, 10},
      {"line ends at random", 60, {{4, 4}}, 1, 0, 50, 10},
      {"a minute a line", 60, {{4, 4}}, 1, 0, 100, 100},
      {"runs long enough for four at a time, then others", 60, {{3, 3}, {6, 6}}, 17, 0, 100, 30},
  };
  std::mt19937 random(20090818);
  const auto readers = ShortStandardLinesParsers();
  for (const LayoutPattern& pattern : patterns) {
    for (int round = 0; round < 3; ++round) {
      const std::string lines = PatternedHistoryText(pattern, random);
      std::string text = lines;
      text.append(kStandardLineReach, round == 0 ? '7' : '\n');
      SCOPED_TRACE(testing::Message() << pattern.Name << ", round " << round);
      // The portable parser takes every line.
      {
        std::vector<unsigned char> records(pattern.Lines * kHistoryRecordSize);
        std::size_t count = 0;
        EXPECT_EQ(ParseShortStandardLinesPortable(text.data(), text.data() + lines.size(),
                                                  records.data(), pattern.Lines, count),
                  text.data() + lines.size());
        EXPECT_EQ(count, pattern.Lines);
      }
      for (std::size_t lastAt = 0; lastAt <= lines.size(); ++lastAt) {
        const std::vector<char> buffer(
            text.begin(), text.begin() + static_cast<std::ptrdiff_t>(lastAt + kStandardLineReach));
        for (const std::size_t room : {std::size_t{pattern.Lines}, 1 + lastAt % 13}) {
          SCOPED_TRACE(testing::Message() << "last line start at " << lastAt << ", room " << room);
          ExpectReadersAgreeWithThePortableOne(readers, buffer, lastAt, room);
        }
      }
    }
  }
}

// The runs the readers take four lines at a time: long runs of one layout, every layout of
// values of one to eight digits, with the minute changing at every place of a group of four
// and the room and the last line start cutting every group at every place.
TEST(StandardLines, ShortStandardLinesParsersAgreeOnEveryLayoutInLongRuns) {
  std::mt19937 random(18082009);
  const auto readers = ShortStandardLinesParsers();
  for (unsigned length1 = 1; length1 <= 8; ++length1) {
    for (unsigned length2 = 1; length2 <= 8; ++length2) {
      for (const bool carriageReturn : {false, true}) {
        std::string text;
        const auto below = [](unsigned length) {
          unsigned limit = 1;
          for (unsigned d = 0; d < length; ++d) limit *= 10;
          return limit;
        };
        for (unsigned i = 0; i < 40; ++i) {
          // The minute moves on after runs of 1 to 5 lines, the date once.
          const unsigned minute = 50 + i / (1 + random() % 5);
          char line[64];
          const int written = std::snprintf(
              line, sizeof line, "%02u/08/2009 %02u:%02u:%02u %0*u %0*u%s\n", 18 + i / 23,
              minute / 60, minute % 60, static_cast<unsigned>(random() % 100),
              static_cast<int>(length1), static_cast<unsigned>(random() % below(length1)),
              static_cast<int>(length2), static_cast<unsigned>(random() % below(length2)),
              carriageReturn ? "\r" : "");
          text.append(line, static_cast<std::size_t>(written));
        }
        const std::size_t size = text.size();
        text.append(kStandardLineReach, '\n');
        for (const std::size_t room : {40u, 39u, 38u, 37u, 36u, 5u}) {
          // The last line start allowed anywhere in the last two of the longest lines (38
          // bytes, CR LF included).
          for (std::size_t cut = 0; cut < std::size_t{76}; ++cut) {
            const std::size_t lastAt = size - cut;
            std::vector<char> buffer(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(
                                                                      lastAt + kStandardLineReach));
            SCOPED_TRACE(testing::Message() << "values of " << length1 << " and " << length2
                                            << " digits, CR " << carriageReturn << ", room " << room
                                            << ", last line start at " << lastAt);
            ExpectReadersAgreeWithThePortableOne(readers, buffer, lastAt, room);
          }
        }
      }
    }
  }
}

}  // namespace

}  // namespace kor
