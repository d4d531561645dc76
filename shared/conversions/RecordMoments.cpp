/*
 * Converts between a record's Date and Seconds and a count of seconds since 1970, and from a count
 * in any MomentUnit back to Date and Seconds. Every range check ends in ScaledWithin, MonthStart
 * or OfSeconds, which refuse moments outside the years 1 to 9999 before an int64 product could
 * overflow. Refusals are raised through Refuse, which builds an EConvertError with its caller's
 * return address and an optional field. The span functions catch that error, add the element's
 * index plus firstIndex and rethrow it, leaving the earlier outputs written.
 */
#include "RecordMoments.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "ConverterErrors.h"
#include "MyDateTimeUtils.h"

namespace kor {

namespace {

// The seconds from 1970 to 0001-01-01T00:00:00, and to 10000-01-01T00:00:00.
constexpr int64_t kFirstSecond = -62135596800;
// This end is exclusive: ScaledWithin lets a product equal to it through, and OfSeconds then
// refuses it.
constexpr int64_t kEndSecond = 253402300800;

// The raise of this module, at the caller's address, with the field set where there is one.
[[noreturn, gnu::noinline]] void Refuse(const std::string& message,
                                        std::optional<HistoryField> field) {
  // Because the function is noinline it keeps its own frame, so return address 0 points into the
  // function that called Refuse.
  EConvertError error(message, __builtin_extract_return_addr(__builtin_return_address(0)));
  if (field) error.SetField(*field);
  throw error;
}

[[noreturn]] void RefuseMoment(const char* message) { Refuse(message, std::nullopt); }

// `value` times `factor` (at least 1), or a refusal where the product lies outside the years 1
// to 9999, checked before the multiplication so that it cannot overflow.
int64_t ScaledWithin(int64_t value, int64_t factor, int64_t least, int64_t most) {
  // Division truncates toward zero, which keeps both bounds exact: with most 7 and factor 2, 7 / 2
  // = 3, so a value of 3 (product 6) passes and 4 (product 8) is refused.
  if (value > most / factor || value < least / factor) {
    RefuseMoment("A moment outside the years 1 to 9999");
  }
  return value * factor;
}

// The count of whole seconds of `count` sub-second units of `perSecond` each times `multiple`;
// a count that is not whole seconds is refused. With g = gcd(multiple, perSecond), the
// product is whole seconds exactly when `count` is a multiple of perSecond / g.
int64_t WholeSeconds(int64_t count, int64_t multiple, int64_t perSecond) {
  int64_t a = multiple;
  int64_t b = perSecond;
  while (b != 0) a = std::exchange(b, a % b);
  const int64_t divisor = perSecond / a;
  if (count % divisor != 0) RefuseMoment("A fraction of a second is not a Seconds count");
  return ScaledWithin(count / divisor, multiple / a, kFirstSecond, kEndSecond);
}

DateAndSeconds OfSeconds(int64_t seconds) {
  if (seconds < kFirstSecond || seconds >= kEndSecond) {
    RefuseMoment("A moment outside the years 1 to 9999");
  }
  const int64_t shifted = seconds - kFirstSecond;  // from the year 1, so never negative
  // With a non-negative shifted count, / and % floor. kFirstSecond is a whole number of days, so
  // adding its day count back is exact: seconds -1 gives day -1 (1969-12-31) and Seconds 86399.
  const int64_t days = shifted / kSecondsPerDay + kFirstSecond / kSecondsPerDay;
  return {*DateOfDaysSince1970(days), static_cast<int32_t>(shifted % kSecondsPerDay)};
}

// The first second of the month `months` months after January 1970.
int64_t MonthStart(int64_t months) {
  // Twelve months a year for the years 1 to 9999, counted from 1970.
  constexpr int64_t kFirstMonth = int64_t{-1969} * 12;
  constexpr int64_t kEndMonth = int64_t{10000 - 1970} * 12;
  if (months < kFirstMonth || months >= kEndMonth) {
    RefuseMoment("A moment outside the years 1 to 9999");
  }
  // For example, months -1 gives fromYearOne 23627, which is year 1969 and month 12, and so Date
  // 19691201.
  const int64_t fromYearOne = months - kFirstMonth;
  const int64_t year = 1 + fromYearOne / 12;
  const int64_t month = 1 + fromYearOne % 12;
  return *DaysSince1970(static_cast<int32_t>(year * 10000 + month * 100 + 1)) * kSecondsPerDay;
}

}  // namespace

// Date is checked first, so a record bad in both fields reports its Date. For example, Date
// 20090818 with Seconds 50709 gives that day's count times 86400, plus 50709.
int64_t RecordMoment(const HistoryRecord& record) {
  const std::optional<int64_t> days = DaysSince1970(record.Date);
  if (!days) Refuse(NotADayMessage(record.Date), HistoryField::Date);
  if (record.Seconds < 0 || record.Seconds >= kSecondsPerDay) {
    Refuse("Invalid argument to time encode", HistoryField::Seconds);
  }
  return *days * kSecondsPerDay + record.Seconds;
}

void RecordMoments(std::span<const HistoryRecord> records, std::span<int64_t> moments,
                   uint64_t firstIndex) {
  // A size mismatch raises std::invalid_argument rather than EConvertError, so it carries no
  // record index.
  if (moments.size() != records.size()) {
    throw std::invalid_argument("RecordMoments: as many moments as records are needed");
  }
  for (std::size_t i = 0; i < records.size(); ++i) {
    try {
      moments[i] = RecordMoment(records[i]);
    } catch (EConvertError& error) {
      error.SetRecord(firstIndex + i);
      throw;
    }
  }
}

DateAndSeconds MomentDateAndSeconds(int64_t count, MomentScale scale) {
  if (scale.Multiple < 1) throw std::invalid_argument("MomentScale: a Multiple below 1");
  // This is checked before any scaling, so INT64_MIN gets its own message rather than the
  // out-of-range one.
  if (count == kNoMoment) RefuseMoment("NaT is not a moment");
  const int64_t m = scale.Multiple;
  constexpr int64_t kThousand = 1000;
  switch (scale.Unit) {
    case MomentUnit::Years:
      // Years become months (count × Multiple × 12) within -1969 to 8030 years of 1970. MonthStart
      // then refuses 8030 itself, which is the year 10000.
      return OfSeconds(MonthStart(ScaledWithin(ScaledWithin(count, m, -1969, 8030), 12,
                                               int64_t{-1969} * 12, int64_t{8030} * 12)));
    case MomentUnit::Months:
      return OfSeconds(MonthStart(ScaledWithin(count, m, int64_t{-1969} * 12, int64_t{8030} * 12)));
    case MomentUnit::Weeks:
      // The inner check only keeps count × Multiple from overflowing. With a factor of at least 1,
      // any value outside the range of seconds stays outside after the outer multiplication.
      return OfSeconds(ScaledWithin(ScaledWithin(count, m, kFirstSecond, kEndSecond),
                                    7 * int64_t{kSecondsPerDay}, kFirstSecond, kEndSecond));
    case MomentUnit::Days:
      return OfSeconds(ScaledWithin(ScaledWithin(count, m, kFirstSecond, kEndSecond),
                                    kSecondsPerDay, kFirstSecond, kEndSecond));
    case MomentUnit::Hours:
      return OfSeconds(ScaledWithin(ScaledWithin(count, m, kFirstSecond, kEndSecond), 3600,
                                    kFirstSecond, kEndSecond));
    case MomentUnit::Minutes:
      return OfSeconds(ScaledWithin(ScaledWithin(count, m, kFirstSecond, kEndSecond), 60,
                                    kFirstSecond, kEndSecond));
    case MomentUnit::Seconds:
      return OfSeconds(ScaledWithin(count, m, kFirstSecond, kEndSecond));
    case MomentUnit::Milliseconds:
      return OfSeconds(WholeSeconds(count, m, kThousand));
    case MomentUnit::Microseconds:
      return OfSeconds(WholeSeconds(count, m, kThousand * kThousand));
    case MomentUnit::Nanoseconds:
      return OfSeconds(WholeSeconds(count, m, kThousand * kThousand * kThousand));
    case MomentUnit::Picoseconds:
      return OfSeconds(WholeSeconds(count, m, kThousand * kThousand * kThousand * kThousand));
    case MomentUnit::Femtoseconds:
      return OfSeconds(
          WholeSeconds(count, m, kThousand * kThousand * kThousand * kThousand * kThousand));
    case MomentUnit::Attoseconds:
      return OfSeconds(WholeSeconds(
          count, m, kThousand * kThousand * kThousand * kThousand * kThousand * kThousand));
  }
  // This is reached only for a Unit value that is none of the enumerators.
  throw std::invalid_argument("MomentScale: an unknown unit");
}

void MomentsDateAndSeconds(std::span<const int64_t> counts, MomentScale scale,
                           std::span<int32_t> dates, std::span<int32_t> seconds,
                           uint64_t firstIndex) {
  if (dates.size() != counts.size() || seconds.size() != counts.size()) {
    throw std::invalid_argument("MomentsDateAndSeconds: as many dates and seconds as counts");
  }
  for (std::size_t i = 0; i < counts.size(); ++i) {
    try {
      const DateAndSeconds moment = MomentDateAndSeconds(counts[i], scale);
      dates[i] = moment.Date;
      seconds[i] = moment.Seconds;
    } catch (EConvertError& error) {
      error.SetRecord(firstIndex + i);
      throw;
    }
  }
}

}  // namespace kor
