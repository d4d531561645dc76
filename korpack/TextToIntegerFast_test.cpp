#include "TextToIntegerFast.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "TextToInteger.h"

namespace kor {

namespace {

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
