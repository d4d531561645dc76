#include "TextToInteger.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "ErrorAssertions.h"
#include "TextToIntegerFast.h"

namespace kor {

namespace {

using namespace std::string_literals;

struct Accepted {
  std::string Text;
  int32_t Value;
};

TEST(TextToInteger, AcceptsDecimalAndHexadecimalTexts) {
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

// The fast forms give what TextToInteger gives for the text they take, and take no more.
TEST(TextToIntegerFast, ReadDecimalTextTakesASignAndOneToNineDigits) {
  struct Case {
    std::string Text;
    std::size_t Taken;  // the length of the text read, 0 where it is refused
  };
  const Case cases[] = {
      {"0 ", 1},
      {"7\n", 1},
      {"-0 ", 2},
      {"-8715\r", 5},
      {"0008712 1", 7},
      {"123456789 ", 9},
      {"-999999999\n", 10},
      {"12x", 2},
      {"1-2", 1},
      {"1234567890 ", 0},
      {"-1234567890", 0},
      {"0000000000", 0},
      {"- 1", 0},
      {"--1", 0},
      {"+1", 0},
      {" 1", 0},
      {"\n", 0},
      {"$1F", 0},
      {"x", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    // Room after the text: the reader may look up to eleven bytes ahead.
    const std::string text = c.Text + std::string(11, '\0');
    int32_t value = 99;
    const char* end = ReadDecimalText(text.data(), value);
    if (c.Taken == 0) {
      EXPECT_EQ(end, nullptr);
      continue;
    }
    ASSERT_EQ(end, text.data() + c.Taken);
    EXPECT_EQ(value, TextToInteger(c.Text.substr(0, c.Taken)));
  }
}

TEST(TextToIntegerFast, DigitValuesToIntegerOfOneToEightDigits) {
  const std::string texts[] = {"0",       "9",        "10",       "07",       "8712",    "98031",
                               "1234567", "99999999", "00000000", "10000000", "87654321"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    // The digit values, first digit lowest, with bytes that are not digits above them.
    uint64_t digits = text.size() == 8 ? 0 : ~0ull << (8 * text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
      digits |= static_cast<uint64_t>(text[i] - '0') << (8 * i);
    }
    EXPECT_EQ(DigitValuesToInteger(digits, static_cast<int>(text.size())),
              static_cast<uint32_t>(TextToInteger(text)));
  }
}

}  // namespace

}  // namespace kor
