/*
 * Builds the one digit table at compile time and gives the exact and string forms of integer text.
 * The string form writes through the fast writer into a local buffer that has room for its
 * overrun.
 */
#include "IntegerToText.h"

#include <cstring>

#include "IntegerToTextFast.h"

namespace kor {

namespace DigitTexts {

namespace {

constexpr NumberTexts MakeNumberTexts() {
  NumberTexts table{};
  for (uint32_t n = 0; n < 10000; ++n) {
    const char digits[4] = {static_cast<char>('0' + n / 1000),
                            static_cast<char>('0' + n / 100 % 10),
                            static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
    const uint32_t count = n >= 1000 ? 4 : n >= 100 ? 3 : n >= 10 ? 2 : 1;
    for (uint32_t i = 0; i < 4; ++i) {
      table.FourDigits[n][i] = digits[i];
      // Short keeps the last `count` digits from the front. For 42, digits is "0042" and count is
      // 2, so Short holds '4','2', and byte 7 holds 2.
      if (i < count) table.Short[n][i] = digits[4 - count + i];
    }
    table.Short[n][7] = static_cast<char>(count);
  }
  return table;
}

}  // namespace

constexpr NumberTexts kNumberTexts = MakeNumberTexts();

}  // namespace DigitTexts

char* AppendIntegerText(char* out, int32_t value) {
  return DigitTexts::AppendIntegerDigits<false>(out, value);
}

std::string IntegerToText(int32_t value) {
  // Eleven characters for "-2147483648", plus the seven bytes the fast form may overwrite past the
  // text.
  char text[DigitTexts::kLongestIntegerText + kIntegerTextFastOverrun];
  return std::string(text, AppendIntegerTextFast(text, value));
}

}  // namespace kor
