/*
 * Runs WildcardMatch over a table of pattern and name pairs, tracing each pair so that a failure
 * names it.
 */
#include "WildcardMatch.h"

#include <gtest/gtest.h>

#include <string>

namespace kor {

namespace {

struct MatchCase {
  std::string Pattern;
  std::string Name;
  bool Matches;
};

TEST(WildcardMatch, StarAnyRunQuestionOneByteEverythingElseItself) {
  // Covers an empty name, dots as ordinary bytes, letter case, brackets and backslashes taken
  // literally, a byte above 127, and a long name of many stars that backtracking must still
  // reject.
  const MatchCase cases[] = {
      {"*", "", true},
      {"*", "anything", true},
      {"*.asc", "a.asc", true},
      {"*.asc", ".asc", true},
      {"*.asc", "a.ASC", false},
      {"*.asc", "a.asc.bak", false},
      {"*.*", ".", true},
      {"*.*", "..", true},
      {"*.*", "noext", false},
      {"?", "a", true},
      {"?", "", false},
      {"?", "ab", false},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"a?c", "a.c", true},  // a dot is a byte like any other
      {"x?y.asc", "x.y.asc", true},
      {"?asc", ".asc", true},
      {"*.?", "a.", false},
      {"a*b*c", "aXbYc", true},
      {"a*b*c", "aXbY", false},
      {"a*b", "ab", true},
      {"a*b", "abab", true},
      {"[a]", "[a]", true},
      {"[a]", "a", false},
      {"\\x", "\\x", true},
      {"\\x", "x", false},
      {"A*", "a", false},
      {"**", "x", true},
      {"*?", "", false},
      {"*?", "x", true},
      {"\xE9*", "\xE9t\xE9", true},
      {"audusd.asc", "audusd.asc", true},
      {"audusd.asc", "audusd.as", false},
      {"*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.Pattern + " ~ " + c.Name);
    EXPECT_EQ(WildcardMatch(c.Pattern, c.Name), c.Matches);
  }
}

}  // namespace

}  // namespace kor
