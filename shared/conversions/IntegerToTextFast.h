// The inside of IntegerToText, for the library's own writers of lines, dates and times: the one
// table of digits that every decimal text is written from, the one writer of an integer's text
// (AppendIntegerDigits), whose exact form is IntegerToText.h's AppendIntegerText and whose fast
// form may write past the text's end, and the writers of two digits that leave the check of
// the number's range to their caller. Not installed: nothing here is part of the library's
// interface.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kor {

namespace DigitTexts {

// The numbers below 10,000 as text: each as four digits, leading zeros included, and each
// without its leading zeros (the number 0 as "0") from the first byte on, with the count of
// its digits in the last byte.
struct NumberTexts {
  char FourDigits[10000][4];
  char Short[10000][8];
};

extern const NumberTexts kNumberTexts;

// The longest decimal text of a 32-bit integer: "-2147483648".
inline constexpr std::size_t kLongestIntegerText = 11;

// Writes the digits of `n` (below 10,000) without leading zeros at `out` and gives their end:
// the digits alone, or with `Fast` as eight whole bytes, up to seven of them past the end.
template <bool Fast>
inline char* AppendShortDigits(char* out, uint32_t n, const NumberTexts& texts = kNumberTexts) {
  const char* text = texts.Short[n];
  if constexpr (Fast) {
    // The eight bytes are loaded once: stored whole, and the count taken from the last of them
    // in the register that holds them.
    uint64_t bytes;
    std::memcpy(&bytes, text, 8);
    std::memcpy(out, &bytes, 8);
    const auto last = std::endian::native == std::endian::little ? bytes >> 56 : bytes & 0xff;
    return out + static_cast<std::size_t>(last);
  }
  const int count = static_cast<unsigned char>(text[7]);
  if (count == 1) {
    *out = text[0];
  } else {
    // Two bytes from each end of the digits, which overlap where there are fewer than four.
    std::memcpy(out, text, 2);
    std::memcpy(out + count - 2, text + count - 2, 2);
  }
  return out + count;
}

// Writes `n` (below 10,000) as exactly four digits, leading zeros included.
inline char* AppendFourDigits(char* out, uint32_t n, const NumberTexts& texts = kNumberTexts) {
  std::memcpy(out, texts.FourDigits[n], 4);
  return out + 4;
}

}  // namespace DigitTexts

// Writes `n` (below 100) as exactly two digits, a leading zero included.
inline char* AppendTwoDigits(char* out, uint32_t n) {
  std::memcpy(out, DigitTexts::kNumberTexts.FourDigits[n] + 2, 2);
  return out + 2;
}

// Writes `n` (below 100) as one digit or two, without a leading zero.
inline char* AppendOneOrTwoDigits(char* out, uint32_t n) {
  if (n >= 10) return AppendTwoDigits(out, n);
  *out = DigitTexts::kNumberTexts.FourDigits[n][3];
  return out + 1;
}

namespace DigitTexts {

// Writes the digits of `n` (below 100,000,000) without leading zeros: the leading ones, then the
// group of four below them where there are more than four. With `Fast`, up to seven bytes past
// the digits are overwritten.
template <bool Fast>
inline char* AppendDigitsBelow100Million(char* out, uint32_t n) {
  if (n < 10000u) return AppendShortDigits<Fast>(out, n);
  out = AppendShortDigits<Fast>(out, n / 10000u);
  return AppendFourDigits(out, n % 10000u);
}

// The decimal text of `value`: the sign, the leading digits without their zeros, then each group
// of four digits below them. Nothing is written past the text; with `Fast`, up to seven bytes
// past it.
template <bool Fast>
inline char* AppendIntegerDigits(char* out, int32_t value) {
  uint32_t magnitude = static_cast<uint32_t>(value);
  if (value < 0) {
    *out++ = '-';
    magnitude = 0u - magnitude;
  }
  if (magnitude < 100000000u) return AppendDigitsBelow100Million<Fast>(out, magnitude);
  out = AppendShortDigits<Fast>(out, magnitude / 100000000u);
  out = AppendFourDigits(out, magnitude / 10000u % 10000u);
  return AppendFourDigits(out, magnitude % 10000u);
}

}  // namespace DigitTexts

// How many bytes past the end it gives AppendIntegerTextFast may write.
inline constexpr std::size_t kIntegerTextFastOverrun = 7;

// The fast form of AppendIntegerText (IntegerToText.h): the same text at `out`, and its end, but
// with its leading digits stored as eight whole bytes, so that up to kIntegerTextFastOverrun
// bytes past that end are overwritten. The caller gives room for the longest text (11
// characters) and the overrun.
inline char* AppendIntegerTextFast(char* out, int32_t value) {
  return DigitTexts::AppendIntegerDigits<true>(out, value);
}

}  // namespace kor
