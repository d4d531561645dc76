// The integer text conversion over any text: TextToInteger and TryTextToInteger agree with a
// plain reading of the rules, a refused text raises EConvertError naming exactly the text
// handed in, and every value read comes back from its decimal text, which the safe and the
// fast writer give alike, each within its room.
#include <cstring>
#include <optional>
#include <string>

#include "ConverterErrors.h"
#include "FuzzCheck.h"
#include "IntegerToText.h"
#include "IntegerToTextFast.h"
#include "TextToInteger.h"

using namespace kor;

namespace {

bool AllOf(std::string_view text, bool (*accept)(char)) {
  for (const char c : text) {
    if (!accept(c)) return false;
  }
  return true;
}

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) {
  return IsDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::string_view WithoutLeadingZeros(std::string_view digits) {
  while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
  return digits;
}

// The rules read one by one: the text up to its first NUL, leading spaces, one sign, then a
// hexadecimal prefix and at most eight significant hexadecimal digits, or decimal digits
// within the 32-bit range; nothing else anywhere.
std::optional<int32_t> ReferenceValue(std::string_view text) {
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
    text = text.substr(0, nul);
  }
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  std::string_view hexDigits;
  bool hexadecimal = true;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    hexDigits = text.substr(2);
  } else if (text.starts_with("$") || text.starts_with("x") || text.starts_with("X")) {
    hexDigits = text.substr(1);
  } else {
    hexadecimal = false;
  }
  if (hexadecimal) {
    if (hexDigits.empty() || !AllOf(hexDigits, IsHexDigit)) return std::nullopt;
    const std::string significant(WithoutLeadingZeros(hexDigits));
    if (significant.size() > 8) return std::nullopt;
    const auto pattern =
        static_cast<uint32_t>(std::stoul(significant.empty() ? "0" : significant, nullptr, 16));
    return static_cast<int32_t>(negative ? 0u - pattern : pattern);
  }
  if (text.empty() || !AllOf(text, IsDecimalDigit)) return std::nullopt;
  const std::string significant(WithoutLeadingZeros(text));
  if (significant.size() > 10) return std::nullopt;
  const long long magnitude = significant.empty() ? 0 : std::stoll(significant);
  const long long value = negative ? -magnitude : magnitude;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

void CheckDecimalText(int32_t value) {
  const std::string expected = std::to_string(value);
  FUZZ_CHECK(IntegerToText(value) == expected);
  // AppendIntegerText writes nothing past the text, AppendIntegerTextFast nothing past the
  // overrun it declares: room of exactly that size each.
  char* const room = new char[expected.size()];
  const char* end = AppendIntegerText(room, value);
  FUZZ_CHECK(std::string_view(room, static_cast<std::size_t>(end - room)) == expected);
  delete[] room;
  char* const fastRoom = new char[expected.size() + kIntegerTextFastOverrun];
  end = AppendIntegerTextFast(fastRoom, value);
  FUZZ_CHECK(std::string_view(fastRoom, static_cast<std::size_t>(end - fastRoom)) == expected);
  delete[] fastRoom;
  int32_t back = 0;
  FUZZ_CHECK(TryTextToInteger(expected, back) && back == value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = FuzzText(data, size);
  const std::optional<int32_t> expected = ReferenceValue(text);

  int32_t tried = 0;
  const bool accepted = TryTextToInteger(text, tried);
  FUZZ_CHECK(accepted == expected.has_value());
  if (accepted) FUZZ_CHECK(tried == *expected);

  try {
    const int32_t value = TextToInteger(text);
    FUZZ_CHECK(expected.has_value() && value == *expected);
    CheckDecimalText(value);
  } catch (const EConvertError& error) {
    FUZZ_CHECK(!expected.has_value());
    FUZZ_CHECK(error.Message() == ExpectedNotAnInteger(text));
    FUZZ_CHECK(std::strcmp(error.Kind(), "EConvertError") == 0);
  }

  if (size >= 4) {
    int32_t value = 0;
    std::memcpy(&value, data, 4);
    CheckDecimalText(value);
  }
  return 0;
}
