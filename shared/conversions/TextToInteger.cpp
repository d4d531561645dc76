/*
 * Parses integer text by hand into a 32-bit signed value. One form reports success with a bool and
 * raises nothing; the other wraps it and raises the shared not-an-integer message.
 */
#include "TextToInteger.h"

#include <cstring>

#include "ConverterErrors.h"

namespace kor {

namespace {

// -1 marks a byte that is not a hexadecimal digit, which turns the parse into a refusal.
int HexDigitValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool TryTextToInteger(std::string_view text, int32_t& value) {
  // Only the text before the first NUL counts.
  text = text.substr(0, text.find('\0'));
  std::size_t pos = 0;
  const std::size_t end = text.size();
  while (pos < end && text[pos] == ' ') ++pos;

  bool negative = false;
  if (pos < end && (text[pos] == '-' || text[pos] == '+')) {
    negative = text[pos] == '-';
    ++pos;
  }
  // An empty text, or spaces and a sign with nothing after, is refused here.
  if (pos >= end) return false;

  bool hexadecimal = false;
  if (text[pos] == '$' || text[pos] == 'x' || text[pos] == 'X') {
    hexadecimal = true;
    pos += 1;
  } else if (text[pos] == '0' && pos + 1 < end && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
    hexadecimal = true;
    pos += 2;
  }

  if (hexadecimal) {
    // A prefix with no digits after it, such as "0x" or "$", is refused.
    if (pos >= end) return false;
    uint32_t pattern = 0;
    int significant = 0;
    for (; pos < end; ++pos) {
      const int digit = HexDigitValue(static_cast<unsigned char>(text[pos]));
      if (digit < 0) return false;
      // Leading zeros are not counted, so only a ninth significant digit refuses:
      // "$000000000000001" is 1, while "$100000000" fails.
      if (significant > 0 || digit != 0) {
        if (++significant > 8) return false;
      }
      pattern = pattern << 4 | static_cast<uint32_t>(digit);
    }
    // A minus sign negates the pattern in 32-bit two's-complement arithmetic.
    if (negative) pattern = 0u - pattern;
    // Worked: -$FFFFFFFF negates 0xFFFFFFFF to 1, and -$80000000 stays INT32_MIN.
    value = static_cast<int32_t>(pattern);
    return true;
  }

  if (text[pos] < '0' || text[pos] > '9') return false;
  uint64_t magnitude = 0;
  for (; pos < end; ++pos) {
    const char c = text[pos];
    if (c < '0' || c > '9') return false;
    magnitude = magnitude * 10 + static_cast<uint64_t>(c - '0');
    // Checking after each digit keeps the running value small however many digits follow, and
    // leading zeros keep it at 0. 2147483648 itself passes here so the negative case can reach
    // INT32_MIN.
    if (magnitude > 2147483648u) return false;
  }
  if (!negative && magnitude > 2147483647u) return false;
  // Negating in unsigned arithmetic turns a magnitude of 2147483648 into INT32_MIN without a
  // signed overflow.
  value = negative ? static_cast<int32_t>(0u - static_cast<uint32_t>(magnitude))
                   : static_cast<int32_t>(magnitude);
  return true;
}

std::string NotAnIntegerMessage(std::string_view text) {
  std::string message;
  message.reserve(text.size() + 32);
  message += '\'';
  message += text;
  message += "' is not a valid integer value";
  return message;
}

// A refusal raises with the text as handed in, including any part after a NUL.
int32_t TextToInteger(std::string_view text) {
  int32_t value = 0;
  if (!TryTextToInteger(text, value)) RaiseConvertError(NotAnIntegerMessage(text));
  return value;
}

}  // namespace kor
