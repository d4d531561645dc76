/*
 * Tests the argument rule: splitting a whole command line with and without a lead-byte function,
 * choosing between shell-split words and a whole line, and reading back the arguments stored for
 * the run.
 */
#include "ArgumentRule.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kor {

namespace {

using namespace std::string_literals;
using Words = std::vector<std::string>;

// Counts bytes 0x81 to 0x9F as lead bytes of two-byte characters.
bool TestLeadByte(unsigned char c) { return c >= 0x81 && c <= 0x9F; }

struct LineCase {
  std::string Line;
  Words Arguments;  // program name first
};

TEST(SplitCommandLine, SplitsByTheArgumentRule) {
  // Rows trace the skip before each argument: a pair of quotes there is passed over, so `korpack
  // ""` has no second argument, while `a""b` inside an argument joins to "ab". A lone quote at the
  // very end opens a stretch that reaches the end empty, and that empty argument ends the walk.
  const LineCase cases[] = {
      {"korpack audusd", {"korpack", "audusd"}},
      {"korpack", {"korpack"}},
      {"", {}},
      {"   ", {}},
      {"korpack   audusd   ", {"korpack", "audusd"}},
      {"korpack\taudusd\x01x", {"korpack", "audusd", "x"}},
      {"korpack \"\"", {"korpack"}},  // two quotes alone give no argument
      {"korpack \"\" \"\" a", {"korpack", "a"}},
      {"korpack \"\"\"\"", {"korpack"}},
      {"korpack \" \"", {"korpack", " "}},  // a quoted blank is an argument of one blank
      {"korpack \"my file.asc\"", {"korpack", "my file.asc"}},
      {"korpack my\" \"file", {"korpack", "my file"}},
      {"korpack \"-h\"", {"korpack", "-h"}},
      {"korpack -\"h\"", {"korpack", "-h"}},
      {"korpack \"open to the end", {"korpack", "open to the end"}},
      {"korpack a\"\"b", {"korpack", "ab"}},
      {"korpack \"a\"\"b\"", {"korpack", "ab"}},
      {"korpack a\\\"b c\\\"", {"korpack", "a\\b c\\"}},  // no escape character
      {"korpack \"", {"korpack"}},  // a lone quote at the end gives an empty argument
      {"korpack \" x", {"korpack", " x"}},
      {"\"C:\\Program Files\\korpack.exe\" -v", {"C:\\Program Files\\korpack.exe", "-v"}},
      {"korpack \xE9t\xE9.asc", {"korpack", "\xE9t\xE9.asc"}},  // codes above 127 belong
      {"kordump -p -h", {"kordump", "-p", "-h"}},
      {"korpack \"\" a \"\"", {"korpack", "a"}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.Line);
    EXPECT_EQ(SplitCommandLine(c.Line), c.Arguments);
  }
}

TEST(SplitCommandLine, SecondByteOfATwoByteCharacterIsNeverABlankOrQuote) {
  // With the lead-byte function, the byte after 0x81 is taken with it, so a blank or quote there
  // stays inside the argument. A lead byte as the last byte is taken alone. A NUL after it is not
  // taken, so the NUL ends the argument and, being no blank, the walk too.
  const LineCase cases[] = {
      {"k \x81 x", {"k", "\x81 x"}},
      {"k \x81\"x y", {"k", "\x81\"x", "y"}},
      {"k \"\x81\"\" y", {"k", "\x81\"", "y"}},
      {"k a\x81", {"k", "a\x81"}},          // a lead byte at the very end
      {"k a\x81\0\"x y"s, {"k", "a\x81"}},  // a NUL after a lead byte still ends the line
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.Line);
    EXPECT_EQ(SplitCommandLine(c.Line, TestLeadByte), c.Arguments);
  }
  // Without a double-byte code page the same bytes are single characters.
  EXPECT_EQ(SplitCommandLine("k \x81 x"), (Words{"k", "\x81", "x"}));
}

CommandLine SplitWords(Words words) {
  CommandLine commandLine;
  commandLine.Words = std::move(words);
  return commandLine;
}

// Builds a CommandLine that holds a whole line to split, with an optional lead-byte function.
CommandLine WholeLine(std::string line, bool (*isLeadByte)(unsigned char) = nullptr) {
  CommandLine commandLine;
  commandLine.WholeLine = true;
  commandLine.Line = std::move(line);
  commandLine.IsLeadByte = isLeadByte;
  return commandLine;
}

// The whole-line cases drop the first word, the program name, and pass the lead-byte function
// through to the split.
TEST(ArgumentsOf, AreTheWordsOrTheSplitLineAfterTheProgramName) {
  const struct {
    const char* Name;
    CommandLine Line;
    Words Arguments;
  } cases[] = {
      {"words", SplitWords({"audusd", "-p"}), {"audusd", "-p"}},
      {"empty words give no argument", SplitWords({"", "-p", "", "audusd"}), {"-p", "audusd"}},
      {"no words", SplitWords({}), {}},
      {"a word keeps its quotes", SplitWords({"\"my file\""}), {"\"my file\""}},
      {"a line", WholeLine("kordump -p \"my file\""), {"-p", "my file"}},
      {"a line of the program alone", WholeLine("korpack"), {}},
      {"an empty line", WholeLine(""), {}},
      {"a line in a double-byte code page",
       WholeLine("k \x81\"x y", TestLeadByte),
       {"\x81\"x", "y"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ArgumentsOf(c.Line), c.Arguments);
  }
}

// The arguments are one list for the whole process: each SetCommandLineArguments replaces it.
// ArgumentAt counts from 1 and gives empty for 0 or past the end.
TEST(ArgumentAt, GivesTheArgumentsSetForTheRun) {
  SetCommandLineArguments({"-p", "audusd"});
  EXPECT_EQ(ArgumentCount(), 2);
  EXPECT_EQ(ArgumentAt(1), "-p");
  EXPECT_EQ(ArgumentAt(2), "audusd");
  EXPECT_EQ(ArgumentAt(0), "");
  EXPECT_EQ(ArgumentAt(3), "");
  SetCommandLineArguments({});
  EXPECT_EQ(ArgumentCount(), 0);
  EXPECT_EQ(ArgumentAt(1), "");
}

}  // namespace

}  // namespace kor
