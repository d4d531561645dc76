/*
 * Writes signed 32-bit integers as decimal text, through the unsigned digit writer.
 */
#include "DecimalText.h"

char* AppendIntegerText(char* out, int32_t value) {
  uint32_t magnitude = static_cast<uint32_t>(value);
  if (value < 0) {
    *out++ = '-';
    // Unsigned negation also covers INT32_MIN, which gives 2147483648.
    magnitude = 0u - magnitude;
  }
  return AppendDecimalDigits(out, magnitude);
}

std::string IntegerToText(int32_t value) {
  char digits[12];
  return std::string(digits, AppendIntegerText(digits, value));
}
