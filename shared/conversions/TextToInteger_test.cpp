/*
 * Holds TextToInteger and TryTextToInteger to the same verdicts and values on every case. For
 * refused texts, it checks that the raised message quotes the whole text.
 */
#include "TextToInteger.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "ErrorAssertions.h"

namespace kor {

namespace {

using namespace std::string_literals;

struct Accepted {
  std::string Text;
  int32_t Value;
};

TEST(TextToInteger, AcceptsDecimalAndHexadecimalTexts) {
  // Accepted cases show that a minus sign also negates a hexadecimal pattern, and that long runs
  // of leading zeros do not overflow.
  const Accepted cases[] = {
      {"0", 0},
      {"0005", 5},
      {"  42", 42},
      {"+7", 7},
      {"-0", 0},
      {"-5", -5},
      {"$1F", 31},
      {"x1F", 31},
      {"X1f", 31},
      {"0x1F", 31},
      {"0X1F", 31},
      {"-$10", -16},
      {"+$10", 16},
      {"$FFFFFFFF", -1},
      {"-$FFFFFFFF", 1},
      {"$80000000", INT32_MIN},
      {"-$80000000", INT32_MIN},
      {"$000000000000001", 1},  // leading zeros do not count against the eight digits
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"00000000002147483647", INT32_MAX},
      {"12\0junk"s, 12},  // the text ends at its first NUL
      {"-0x7fffffff", -INT32_MAX},
  };
  for (const Accepted& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(TextToInteger(c.Text), c.Value);
    int32_t value = 0;
    EXPECT_TRUE(TryTextToInteger(c.Text, value));
    EXPECT_EQ(value, c.Value);
  }
}

TEST(TextToInteger, RefusesOtherTextsNamingTheWholeText) {
  // Refused cases include trailing space or a tab, a space after the sign, a bare prefix, a ninth
  // hex digit and values one past either int32_t end. They also include a sign after the prefix, a
  // non-ASCII digit and texts whose part before the first NUL is empty.
  const std::string cases[] = {
      "42 ",
      "\t5",
      "- 5",
      "+",
      "-",
      "$",
      "0x",
      "-0x",
      "x",
      "1e3",
      "12.0",
      "$100000000",
      "$G",
      "2147483648",
      "-2147483649",
      "99999999999",
      "",
      "   ",
      "+-1",
      "--1",
      "1-",
      "0x0x1",
      "$-1",
      "\0"
      "12"s,
      " \0"s,
      "١",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(MessageOf<EConvertError>([&] { TextToInteger(text); }),
              "'" + text + "' is not a valid integer value");
    int32_t value = 0;
    EXPECT_FALSE(TryTextToInteger(text, value));
  }
}

}  // namespace

}  // namespace kor
