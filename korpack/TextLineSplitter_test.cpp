#include "TextLineSplitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "MemoryTextSource.h"

namespace kor {

namespace {

using namespace std::string_literals;
using Lines = std::vector<std::string>;

// The lines read; with `refuseAtEnd`, those taken before the end of the input was refused,
// as a user whose data cannot be trusted at the end refuses it.
Lines ReadAll(const std::string& text, std::size_t step, std::size_t capacity,
              bool refuseAtEnd = false) {
  MemoryTextSource source(text, step);
  TextLineSplitter reader(capacity);
  Lines lines;
  std::string_view raw;
  std::string storage;
  int endsTold = 0;
  for (;;) {
    const TextLineStep taken = ReadRawLineFrom(source, reader, raw);
    if (taken == TextLineStep::Ended) break;
    if (taken == TextLineStep::InputEnded) {
      ++endsTold;
      if (refuseAtEnd) break;
      continue;
    }
    lines.emplace_back(LineText(raw, storage));
  }
  // The end of the input, at the end of the data or at a Ctrl-Z, is told once.
  EXPECT_EQ(endsTold, 1);
  // Nothing is given once the input ended and its last line was taken.
  if (!refuseAtEnd) {
    EXPECT_EQ(ReadRawLine(reader, raw), TextLineStep::Ended);
  }
  return lines;
}

struct ReadCase {
  std::string Text;
  Lines Expected;
};

TEST(TextLineSplitter, LineEndsCarriageReturnsAndCtrlZ) {
  const ReadCase cases[] = {
      {"", {}},
      {"a\r\nb\r\nc\r\n", {"a", "b", "c"}},
      {"a\nb\nc\n", {"a", "b", "c"}},
      {"a\r\nb\nc", {"a", "b", "c"}},
      {"a\n\n", {"a", ""}},
      {"\n", {""}},
      {"\r\n\r\n", {"", ""}},
      {"a\rb\rc\r", {"abc"}},
      {"a\r\r\nb", {"a", "b"}},
      {"x\ry\n", {"xy"}},
      {"\r", {""}},
      {"a\nb\x1a"
       "c\nd\n",
       {"a", "b"}},
      {"a\n\x1a"
       "b\n",
       {"a"}},
      {"\x1a", {}},
      {"\x1a"
       "a\n",
       {}},
      {"a\x1a", {"a"}},
      {"a\r\x1a", {"a"}},
      {"\0a\tb\x80\n"s, {"\0a\tb\x80"s}},
      {"last line without end", {"last line without end"}},
  };
  // Every case through several read sizes and buffer capacities, so that line ends, CR LF
  // pairs and Ctrl-Z fall on every side of a buffer boundary.
  for (const ReadCase& c : cases) {
    for (const std::size_t step : {1, 2, 3, 7, 1 << 20}) {
      for (const std::size_t capacity : {2, 3, 5, 64, 1 << 16}) {
        SCOPED_TRACE(testing::Message()
                     << '"' << c.Text << "\" step " << step << " capacity " << capacity);
        EXPECT_EQ(ReadAll(c.Text, step, capacity), c.Expected);
      }
    }
  }
}

TEST(TextLineSplitter, EndOfInputIsToldBeforeTheLineItCloses) {
  // A source that refuses its data at the end keeps every line that a line feed ended before
  // it, and the line that the end of the data or a Ctrl-Z closes is not taken.
  const ReadCase cases[] = {
      {"a\nb", {"a"}},
      {"a\nb\n", {"a", "b"}},
      {"a\nb\x1a", {"a"}},
      {"a\nb\x1a"
       "c\nd\n",
       {"a"}},
      {"a\n\x1a"
       "b\n",
       {"a"}},
      {"\x1a", {}},
  };
  for (const ReadCase& c : cases) {
    for (const std::size_t step : {1, 3, 1 << 20}) {
      for (const std::size_t capacity : {2, 5, 1 << 16}) {
        SCOPED_TRACE(testing::Message()
                     << '"' << c.Text << "\" step " << step << " capacity " << capacity);
        EXPECT_EQ(ReadAll(c.Text, step, capacity, true), c.Expected);
      }
    }
  }
}

TEST(TextLineSplitter, LinesLongerThanTheBuffer) {
  const std::string longLine(100000, 'x');
  const std::string text = "short\n" + longLine + "\r\n" + longLine + "\rtail\nend";
  for (const std::size_t capacity : {16, 4096, 1 << 20}) {
    SCOPED_TRACE(capacity);
    EXPECT_EQ(ReadAll(text, 1000, capacity), (Lines{"short", longLine, longLine + "tail", "end"}));
  }
}

}  // namespace

}  // namespace kor
