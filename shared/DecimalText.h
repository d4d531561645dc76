// The decimal text of an integer. Every integer either program writes as text goes through
// IntegerToText or AppendIntegerText; the digits are written two at a time from a table of
// digit pairs.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

// Decimal digits of the value, "-" in front when negative; no plus sign, blanks or grouping.
std::string IntegerToText(int32_t value);

// Writes the decimal text of `value` at `out` (room for 11 characters) and returns the end.
char* AppendIntegerText(char* out, int32_t value);

namespace decimal_digits {

// "00" "01" ... "99": the two digits of every number below 100.
inline constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

inline int CountDigits(uint32_t n) {
  int digits = 1;
  for (;;) {
    if (n < 10) return digits;
    if (n < 100) return digits + 1;
    if (n < 1000) return digits + 2;
    if (n < 10000) return digits + 3;
    n /= 10000u;
    digits += 4;
  }
}

}  // namespace decimal_digits

// Writes exactly two digits of `n` (below 100) at `out`.
inline char* AppendTwoDigits(char* out, uint32_t n) {
  std::memcpy(out, decimal_digits::kPairs + n * 2, 2);
  return out + 2;
}

// Writes the decimal digits of `n`, without leading zeros, at `out` and returns the end.
inline char* AppendDecimalDigits(char* out, uint32_t n) {
  const int count = decimal_digits::CountDigits(n);
  char* end = out + count;
  char* p = end;
  while (n >= 100) {
    p -= 2;
    std::memcpy(p, decimal_digits::kPairs + (n % 100) * 2, 2);
    n /= 100;
  }
  if (n >= 10) {
    p -= 2;
    std::memcpy(p, decimal_digits::kPairs + n * 2, 2);
  } else {
    *--p = static_cast<char>('0' + n);
  }
  return end;
}
