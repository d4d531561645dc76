// The inside of TextToInteger, for korpack's reader of standard lines: fast forms of
// TextToInteger for the decimal texts of at most nine digits that such a line holds. Each gives
// exactly what TextToInteger gives for every text it accepts, and leaves to its caller a check
// that TextToInteger makes itself: of the room after the text, or that the bytes are digits.
// Not installed: nothing here is part of the library's interface.
#pragma once

#include <cstdint>

namespace kor {

// Reads the decimal text at `text`: an optional minus sign, then one to nine digits, up to the
// first byte that is not a digit. Gives the end of the digits, with `value` what TextToInteger
// gives for the text from `text` to there; null where no digit follows the sign or more than
// nine do. Reads up to eleven bytes from `text`, stopping at the first that is not a digit:
// the caller makes sure that they are readable.
inline const char* ReadDecimalText(const char* text, int32_t& value) {
  const bool negative = *text == '-';
  const char* p = text + negative;
  uint32_t magnitude = 0;
  int count = 0;
  while (count < 10 && static_cast<unsigned char>(*p - '0') < 10) {
    magnitude = magnitude * 10 + static_cast<uint32_t>(*p - '0');
    ++p;
    ++count;
  }
  if (count == 0 || count > 9) return nullptr;
  value = negative ? static_cast<int32_t>(0u - magnitude) : static_cast<int32_t>(magnitude);
  return p;
}

// The value of `count` (1 to 8) decimal digits, given as their digit values (each byte of the
// text XOR '0') in the lowest `count` bytes of `digits`, the first digit lowest; the bytes above
// them are ignored. What TextToInteger gives for the digits' text; the caller has found every
// one of those bytes to be 0 to 9.
inline uint32_t DigitValuesToInteger(uint64_t digits, int count) {
  // The digits move to the top bytes; the bytes shifted in are leading zeros. Each step then
  // joins neighbours: byte pairs into 2-digit numbers, those into 4-digit, those into 8-digit.
  uint64_t word = digits << (64 - 8 * count);
  word = (word * (1 + (10ull << 8)) >> 8) & 0x00FF00FF00FF00FFull;
  word = (word * (1 + (100ull << 16)) >> 16) & 0x0000FFFF0000FFFFull;
  return static_cast<uint32_t>(word * (1 + (10000ull << 32)) >> 32);
}

}  // namespace kor
