// The moments of records as counts of seconds since 1970-01-01T00:00:00 (days of 86,400
// seconds, no time zone), and counts of any unit back into Date and Seconds.
//
// Plain functions over the caller's memory: they keep no state.
#pragma once

#include <cstdint>
#include <span>

#include "Structs.h"

namespace kor {

// The seconds from 1970-01-01T00:00:00 to midnight of the record's Date (YYYYMMDD, a day of the
// years 1 to 9999) plus its Seconds (0 to 86399). Any other Date raises EConvertError "Date
// 20090231 is not a day" with Field() Date; any other Seconds the writers' "Invalid argument to
// time encode" with Field() Seconds.
int64_t RecordMoment(const HistoryRecord& record);

// RecordMoment of each record into `moments`, which holds as many. A refused record raises
// its EConvertError with Record() its index plus `firstIndex` (the index of records[0] in the
// caller's whole sequence); the moments before it are stored.
void RecordMoments(std::span<const HistoryRecord> records, std::span<int64_t> moments,
                   uint64_t firstIndex = 0);

// The unit that a count of a moment counts, and how many of it one count is: a count of 7 in
// {Milliseconds, 250} is 1.75 seconds. Years and months count from January 1970 and stand for
// the first moment of theirs.
enum class MomentUnit {
  Years,
  Months,
  Weeks,
  Days,
  Hours,
  Minutes,
  Seconds,
  Milliseconds,
  Microseconds,
  Nanoseconds,
  Picoseconds,
  Femtoseconds,
  Attoseconds
};
struct MomentScale {
  MomentUnit Unit = MomentUnit::Seconds;
  int64_t Multiple = 1;  // at least 1
};

// The count that stands for no moment at all (numpy's NaT).
inline constexpr int64_t kNoMoment = INT64_MIN;

// A moment's Date (YYYYMMDD) and Seconds (0 to 86399), as a record holds them.
struct DateAndSeconds {
  int32_t Date = 0;
  int32_t Seconds = 0;

  friend bool operator==(const DateAndSeconds&, const DateAndSeconds&) = default;
};

// The Date and Seconds of the moment `count` units of `scale` after 1970-01-01T00:00:00,
// converted exactly. Raises EConvertError "NaT is not a moment" for kNoMoment, "A fraction of a
// second is not a Seconds count" for a moment between two whole seconds (never rounded), and
// "A moment outside the years 1 to 9999"; a Multiple below 1 raises std::invalid_argument.
DateAndSeconds MomentDateAndSeconds(int64_t count, MomentScale scale);

// MomentDateAndSeconds of each count into `dates` and `seconds`, which hold as many. A refused
// count raises its EConvertError with Record() its index plus `firstIndex`; those before it are
// stored.
void MomentsDateAndSeconds(std::span<const int64_t> counts, MomentScale scale,
                           std::span<int32_t> dates, std::span<int32_t> seconds,
                           uint64_t firstIndex = 0);

}  // namespace kor
