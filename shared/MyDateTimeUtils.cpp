/*
 * Rearranges date texts between three fixed layouts and writes YYYYMMDD date numbers as
 * DD/MM/YYYY. ConvertDateText takes each field from a fixed position. It returns an empty string
 * for a pair of layouts it does not handle, or for a text shorter than its source layout.
 * AppendDateText has a fast path for eight-digit numbers and splits any other number by digit
 * position.
 */
#include "MyDateTimeUtils.h"

#include <cstring>

#include "DecimalDigits.h"
#include "IntegerText.h"

namespace {

constexpr std::string_view kDayMonthYear = "DD/MM/YYYY";
constexpr std::string_view kMonthDayYear = "MM/DD/YYYY";
constexpr std::string_view kYearMonthDay = "YYYYMMDD";

}  // namespace

std::string ConvertDateText(std::string_view sourceLayout, std::string_view targetLayout,
                            std::string_view text) {
  // Positions below are 0-based: "DD/MM/YYYY" has its day at 0-1, month at 3-4, year at 6-9.
  if (sourceLayout == kMonthDayYear && targetLayout == kDayMonthYear) {
    if (text.size() < kMonthDayYear.size()) return {};
    std::string result;
    result.reserve(10);
    // Only positions are read; the separators in the text are not checked and come out as '/'.
    result.append(text.substr(3, 2)).append("/").append(text.substr(0, 2)).append("/");
    result.append(text.substr(6, 4));
    return result;
  }
  if (sourceLayout == kYearMonthDay && targetLayout == kDayMonthYear) {
    if (text.size() < kYearMonthDay.size()) return {};
    std::string result;
    result.reserve(10);
    result.append(text.substr(6, 2)).append("/").append(text.substr(4, 2)).append("/");
    result.append(text.substr(0, 4));
    return result;
  }
  if (sourceLayout == kDayMonthYear && targetLayout == kYearMonthDay) {
    if (text.size() < kDayMonthYear.size()) return {};
    std::string result;
    result.reserve(8);
    result.append(text.substr(6, 4)).append(text.substr(3, 2)).append(text.substr(0, 2));
    return result;
  }
  return {};
}

char* AppendDateText(char* out, int32_t date) {
  if (date >= 10000000 && date <= 99999999) {
    // The common case: eight digits YYYYMMDD give DD/MM/YYYY.
    const auto n = static_cast<uint32_t>(date);
    out = AppendTwoDigits(out, n % 100);
    *out++ = '/';
    out = AppendTwoDigits(out, n / 100 % 100);
    *out++ = '/';
    // The year is written as its first two digits, n / 1000000, followed by its last two.
    out = AppendTwoDigits(out, n / 1000000);
    return AppendTwoDigits(out, n / 10000 % 100);
  }
  char digits[12];
  const std::size_t length = static_cast<std::size_t>(AppendIntegerText(digits, date) - digits);
  // For other numbers, the last two digits give the day, the digits from position 4 give the
  // month, and the first four give the year. For example, 12345 gives 45/5/1234, and 7 gives 7//7.
  const std::size_t lastTwo = length < 2 ? 0 : length - 2;
  std::memcpy(out, digits + lastTwo, length - lastTwo);
  out += length - lastTwo;
  *out++ = '/';
  if (length > 4) {
    const std::size_t middle = length == 5 ? 1 : 2;
    std::memcpy(out, digits + 4, middle);
    out += middle;
  }
  *out++ = '/';
  const std::size_t firstFour = length < 4 ? length : 4;
  std::memcpy(out, digits, firstFour);
  return out + firstFour;
}

std::string DateNumberToText(int32_t date) {
  // At most ten characters are written here: up to two, a '/', up to two, a '/', and up to four.
  char text[16];
  return std::string(text, AppendDateText(text, date));
}
