/*
 * Checks that the exact and fast integer writers give std::to_string's text for numbers of every
 * length and sign. The exact writer must write nothing past the text, and the fast writer nothing
 * past its overrun. The two-digit writers are checked for every number below a hundred.
 */
#include "IntegerToText.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "IntegerToTextFast.h"
#include "TextToInteger.h"

namespace kor {

namespace {

TEST(IntegerToText, WritesDecimalDigitsWithSignForNegativesOnly) {
  const std::pair<int32_t, std::string> cases[] = {
      {0, "0"},
      {-1, "-1"},
      {9, "9"},
      {10, "10"},
      {99, "99"},
      {100, "100"},
      {12345, "12345"},
      {-1000000, "-1000000"},
      {INT32_MAX, "2147483647"},
      {INT32_MIN, "-2147483648"},
      {999999999, "999999999"},
      {1000000000, "1000000000"},
  };
  for (const auto& [value, text] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(IntegerToText(value), text);
    // Reading the text back through TextToInteger must give the value again, INT32_MIN included.
    EXPECT_EQ(TextToInteger(IntegerToText(value)), value);
  }
}

// Every number below 10,000 (each entry of the table), each side of every power of ten above,
// with both signs, and the ends of the range.
std::vector<int32_t> ValuesOfEveryLength() {
  std::vector<int32_t> values;
  for (int32_t n = 0; n < 10000; ++n) values.insert(values.end(), {n, -n});
  // The powers are int64_t, so power * 2 - 1 is computed without overflow. The neighbours of each
  // change in digit count from five to ten digits are covered.
  for (int64_t power = 10000; power <= 1000000000; power *= 10) {
    for (const int64_t n : {power - 1, power, power + 1, power * 2 - 1}) {
      if (n > INT32_MAX) continue;
      values.insert(values.end(), {static_cast<int32_t>(n), static_cast<int32_t>(-n)});
    }
  }
  values.insert(values.end(), {INT32_MAX, INT32_MIN, INT32_MIN + 1, 123456789, -98765432});
  return values;
}

TEST(AppendIntegerText, SafeAndFastFormsWriteTheSameTextWithinTheirRoom) {
  for (const int32_t value : ValuesOfEveryLength()) {
    SCOPED_TRACE(value);
    const std::string expected = std::to_string(value);
    EXPECT_EQ(IntegerToText(value), expected);
    // The safe form writes nothing past the text.
    std::string safe(11 + 8, '#');
    char* end = AppendIntegerText(safe.data(), value);
    ASSERT_EQ(std::string(safe.data(), end), expected);
    ASSERT_EQ(safe.substr(expected.size()), std::string(safe.size() - expected.size(), '#'));
    // The fast form writes nothing past its overrun.
    std::string fast(11 + kIntegerTextFastOverrun + 8, '#');
    end = AppendIntegerTextFast(fast.data(), value);
    ASSERT_EQ(std::string(fast.data(), end), expected);
    // Only the text and the seven bytes after it may change. Every byte from there to the end of
    // the 26-byte buffer must still be '#'.
    const std::size_t touched = expected.size() + kIntegerTextFastOverrun;
    ASSERT_EQ(fast.substr(touched), std::string(fast.size() - touched, '#'));
  }
}

TEST(AppendTwoDigits, TwoDigitsOrOneOrTwoForEveryNumberBelowAHundred) {
  for (uint32_t n = 0; n < 100; ++n) {
    SCOPED_TRACE(n);
    // The expected text for 7 is "07", followed by the untouched '#'.
    const char two[] = {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10), '#', 0};
    char text[4] = "###";
    EXPECT_EQ(AppendTwoDigits(text, n), text + 2);
    EXPECT_STREQ(text, two);
    std::string digits = "###";
    char* end = AppendOneOrTwoDigits(digits.data(), n);
    EXPECT_EQ(std::string(digits.data(), end), std::to_string(n));
    // AppendOneOrTwoDigits gives "7" for 7 and must leave the rest of "###" unchanged.
    EXPECT_EQ(digits.substr(static_cast<std::size_t>(end - digits.data())),
              std::string(3 - static_cast<std::size_t>(end - digits.data()), '#'));
  }
}

}  // namespace

}  // namespace kor
