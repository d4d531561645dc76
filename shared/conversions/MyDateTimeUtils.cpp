/*
 * Converts calendar dates between texts, YYYYMMDD numbers and counts of days. Rearranging a text
 * follows a table: for each pair of layout names, an entry lists the slices of the source text and
 * the '/' separators that make up the target. Writing a number places parts of its decimal text as
 * day, month and year, with a direct path for eight-digit numbers. Day counts go through
 * std::chrono's civil calendar, but only after a range check on the years 1 to 9999.
 */
#include "MyDateTimeUtils.h"

#include <chrono>
#include <cstring>

#include "IntegerToText.h"
#include "IntegerToTextFast.h"

namespace kor {

namespace {

// A piece that stands for the separator "/" rather than characters of the text.
constexpr std::size_t kSlash = std::string_view::npos;

// One rearrangement: the source and target layout names, and the result as pieces of the
// text (0-based start, length) or separators; unused pieces have length 0.
struct DateRearrangement {
  std::string_view Source;
  std::string_view Target;
  struct Piece {
    // Start is kSlash for a separator; otherwise Start + Length lies within the source layout's
    // length.
    std::size_t Start;
    std::size_t Length;
  } Pieces[5];
};

// Trace of the first entry on "08/18/2009": {3,2} gives "18", then a slash, {0,2} gives "08", then
// a slash, {6,4} gives "2009", so the result is "18/08/2009". The third entry pads with empty
// pieces.
constexpr DateRearrangement kRearrangements[] = {
    {"MM/DD/YYYY", "DD/MM/YYYY", {{3, 2}, {kSlash, 1}, {0, 2}, {kSlash, 1}, {6, 4}}},
    {"YYYYMMDD", "DD/MM/YYYY", {{6, 2}, {kSlash, 1}, {4, 2}, {kSlash, 1}, {0, 4}}},
    {"DD/MM/YYYY", "YYYYMMDD", {{6, 4}, {3, 2}, {0, 2}, {0, 0}, {0, 0}}},
};

}  // namespace

std::string ConvertDateText(std::string_view sourceLayout, std::string_view targetLayout,
                            std::string_view text) {
  for (const DateRearrangement& rearrangement : kRearrangements) {
    if (sourceLayout != rearrangement.Source || targetLayout != rearrangement.Target) continue;
    // Every piece ends within the source layout's length, so a text at least that long keeps each
    // substr inside the text.
    if (text.size() < rearrangement.Source.size()) return {};
    std::string result;
    result.reserve(rearrangement.Target.size());
    for (const DateRearrangement::Piece& piece : rearrangement.Pieces) {
      if (piece.Start == kSlash) {
        result += '/';
      } else {
        result.append(text.substr(piece.Start, piece.Length));
      }
    }
    return result;
  }
  return {};
}

char* AppendDateText(char* out, int32_t date) {
  if (date >= 10000000 && date <= 99999999) {
    // The common case: eight digits YYYYMMDD give DD/MM/YYYY.
    const auto n = static_cast<uint32_t>(date);
    // For 20090818 the day is 18 and the month 08, then the year is written as 20 and 09:
    // "18/08/2009".
    out = AppendTwoDigits(out, n % 100);
    *out++ = '/';
    out = AppendTwoDigits(out, n / 100 % 100);
    *out++ = '/';
    out = AppendTwoDigits(out, n / 1000000);
    return AppendTwoDigits(out, n / 10000 % 100);
  }
  char digits[12];
  // Other numbers go by their decimal text. -20090818 is "-20090818", nine characters, giving
  // "18", then characters 5-6 "90", then "-200".
  const std::size_t length = static_cast<std::size_t>(AppendIntegerText(digits, date) - digits);
  const std::size_t lastTwo = length < 2 ? 0 : length - 2;
  std::memcpy(out, digits + lastTwo, length - lastTwo);
  out += length - lastTwo;
  *out++ = '/';
  if (length > 4) {
    // Five characters leave one for the middle, so 20090 gives "90/0/2009". Four or fewer leave
    // none, so 7 gives "7//7".
    const std::size_t middle = length == 5 ? 1 : 2;
    std::memcpy(out, digits + 4, middle);
    out += middle;
  }
  *out++ = '/';
  const std::size_t firstFour = length < 4 ? length : 4;
  std::memcpy(out, digits, firstFour);
  return out + firstFour;
}

namespace {

// The days from 1 January 1970 to 1 January of the year 1, and to 1 January of the year 10000.
constexpr int64_t kFirstDay = -719162;
constexpr int64_t kEndDay = 2932897;

}  // namespace

std::optional<int64_t> DaysSince1970(int32_t date) {
  // 10101 is 1 January of the year 1 and 99991231 is the last day of 9999. Smaller numbers such as
  // 101 would fall in year 0.
  if (date < 10101 || date > 99991231) return std::nullopt;
  const std::chrono::year_month_day day{std::chrono::year(date / 10000),
                                        std::chrono::month(static_cast<unsigned>(date / 100 % 100)),
                                        std::chrono::day(static_cast<unsigned>(date % 100))};
  // ok() refuses a month or day that does not exist, such as 20090231, or 19000229 since 1900 is
  // not a leap year.
  if (!day.ok()) return std::nullopt;
  return std::chrono::sys_days(day).time_since_epoch().count();
}

std::optional<int32_t> DateOfDaysSince1970(int64_t days) {
  // The range check comes before the cast, so the int64_t extremes are refused rather than
  // narrowed.
  if (days < kFirstDay || days >= kEndDay) return std::nullopt;
  const std::chrono::year_month_day day{
      std::chrono::sys_days(std::chrono::days(static_cast<std::chrono::days::rep>(days)))};
  return static_cast<int32_t>(static_cast<int>(day.year()) * 10000 +
                              static_cast<int>(static_cast<unsigned>(day.month())) * 100 +
                              static_cast<int>(static_cast<unsigned>(day.day())));
}

std::string NotADayMessage(int32_t date) {
  return "Date " + std::to_string(date) + " is not a day";
}

std::string DateNumberToText(int32_t date) {
  char text[16];
  return std::string(text, AppendDateText(text, date));
}

}  // namespace kor
