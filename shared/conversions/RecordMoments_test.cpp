/*
 * Tests both directions between a record's Date and Seconds and a signed count from midnight of
 * 19700101. RecordMoment and RecordMoments convert records to counts, and MomentDateAndSeconds and
 * MomentsDateAndSeconds convert counts back under a MomentScale of unit and multiplier. For the
 * batch forms, the tests check how a refusal is reported: an EConvertError names the record as the
 * base number passed in plus the record's position. They also check how much output has been
 * written when the refusal comes.
 */
#include "RecordMoments.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "ConverterErrors.h"

namespace kor {

namespace {

TEST(RecordMoment, IsMidnightOfTheDatePlusTheSeconds) {
  struct Case {
    HistoryRecord Record;
    int64_t Moment;
  };
  // Worked: 20090818 is 14474 days after 19700101, and 14474 * 86400 = 1250553600; adding 50709
  // seconds gives 1250604309. The cases also cover the first second of year 1, the last second of
  // year 9999, the second before 1970 and a leap day.
  const Case cases[] = {
      {{19700101, 0, 0, 0}, 0},
      {{20090818, 50709, 0, 0}, 1250604309},
      {{19691231, 86399, 0, 0}, -1},
      {{10101, 0, 0, 0}, -62135596800},
      {{99991231, 86399, 0, 0}, 253402300799},
      {{20000229, 0, 0, 0}, 951782400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Record.Date);
    EXPECT_EQ(RecordMoment(c.Record), c.Moment);
    // The way back must give the same Date and Seconds; a value-initialised scale is expected here
    // to read the count as plain seconds.
    const DateAndSeconds back = MomentDateAndSeconds(c.Moment, {});
    EXPECT_EQ(back, (DateAndSeconds{c.Record.Date, c.Record.Seconds}));
  }
}

TEST(RecordMoments, RefusesARecordWithItsIndexFieldAndMessage) {
  struct Case {
    HistoryRecord Record;
    HistoryField Field;
    std::string Message;
  };
  // A Date that is no day includes zero, too few digits, a day past the month's end, 29 February
  // of a non-leap century, nine digits and a negative value. A Seconds count is refused below 0
  // and at 86400.
  const Case cases[] = {
      {{0, 0, 0, 0}, HistoryField::Date, "Date 0 is not a day"},
      {{101, 0, 0, 0}, HistoryField::Date, "Date 101 is not a day"},
      {{20090231, 0, 0, 0}, HistoryField::Date, "Date 20090231 is not a day"},
      {{19000229, 0, 0, 0}, HistoryField::Date, "Date 19000229 is not a day"},
      {{100000101, 0, 0, 0}, HistoryField::Date, "Date 100000101 is not a day"},
      {{-20090818, 0, 0, 0}, HistoryField::Date, "Date -20090818 is not a day"},
      // A Date that is no day is named first, whatever the Seconds.
      {{20091301, -1, 0, 0}, HistoryField::Date, "Date 20091301 is not a day"},
      {{20090818, -1, 0, 0}, HistoryField::Seconds, "Invalid argument to time encode"},
      {{20090818, 86400, 0, 0}, HistoryField::Seconds, "Invalid argument to time encode"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Message);
    const std::vector<HistoryRecord> records = {{20090818, 1, 0, 0}, c.Record, {20090818, 2, 0, 0}};
    // Filled with -7 so an untouched entry shows. Each bad record sits at position 1, so with the
    // base 4096 the error names record 4097. The first record's moment is 1250553600 plus 1
    // second, 1250553601.
    std::vector<int64_t> moments(3, -7);
    try {
      RecordMoments(records, moments, 4096);
      ADD_FAILURE() << "raised nothing";
    } catch (const EConvertError& error) {
      EXPECT_EQ(error.Message(), c.Message);
      EXPECT_EQ(error.Field(), c.Field);
      EXPECT_EQ(error.Record(), 4097u);
    }
    // The moments before the refused record are stored, none after it.
    EXPECT_EQ(moments, (std::vector<int64_t>{1250553601, -7, -7}));
  }
}

TEST(MomentDateAndSeconds, ConvertsEveryUnitExactly) {
  struct Case {
    int64_t Count;
    MomentScale Scale;
    DateAndSeconds Expected;
  };
  // Worked: 10 of Years times 3 is 30 years after 1970, giving 20000101. 475 months is 39 years
  // and 7 months, giving August 2009. 5002417236 of 250 milliseconds is 1250604309000 ms, a whole
  // 1250604309 seconds. A count of units below a second is expected to divide to whole seconds,
  // negative ones included.
  const Case cases[] = {
      {39, {MomentUnit::Years, 1}, {20090101, 0}},
      {-1969, {MomentUnit::Years, 1}, {10101, 0}},
      {8029, {MomentUnit::Years, 1}, {99990101, 0}},
      {10, {MomentUnit::Years, 3}, {20000101, 0}},
      {475, {MomentUnit::Months, 1}, {20090801, 0}},
      {-1, {MomentUnit::Months, 1}, {19691201, 0}},
      {int64_t{-1969} * 12, {MomentUnit::Months, 1}, {10101, 0}},
      {1, {MomentUnit::Weeks, 1}, {19700108, 0}},
      {14474, {MomentUnit::Days, 1}, {20090818, 0}},
      {-1, {MomentUnit::Days, 1}, {19691231, 0}},
      {347390, {MomentUnit::Hours, 1}, {20090818, 50400}},
      {20843405, {MomentUnit::Minutes, 1}, {20090818, 50700}},
      {1250604309, {MomentUnit::Seconds, 1}, {20090818, 50709}},
      {125060430, {MomentUnit::Seconds, 10}, {20090818, 50700}},
      {1250604309000, {MomentUnit::Milliseconds, 1}, {20090818, 50709}},
      {-1000, {MomentUnit::Milliseconds, 1}, {19691231, 86399}},
      {5002417236, {MomentUnit::Milliseconds, 250}, {20090818, 50709}},
      {1250604309000000, {MomentUnit::Microseconds, 1}, {20090818, 50709}},
      {1250604309000000000, {MomentUnit::Nanoseconds, 1}, {20090818, 50709}},
      {-9223372036000000000, {MomentUnit::Nanoseconds, 1}, {16770921, 764}},
      {3000000000000, {MomentUnit::Picoseconds, 1}, {19700101, 3}},
      {-5000000000000000, {MomentUnit::Femtoseconds, 1}, {19691231, 86395}},
      {2000000000000000000, {MomentUnit::Attoseconds, 1}, {19700101, 2}},
      {8, {MomentUnit::Attoseconds, 250000000000000000}, {19700101, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Count) + " of unit " +
                 std::to_string(static_cast<int>(c.Scale.Unit)));
    EXPECT_EQ(MomentDateAndSeconds(c.Count, c.Scale), c.Expected);
  }
}

TEST(MomentsDateAndSeconds, RefusesNoMomentFractionsAndMomentsOutsideTheYears) {
  const std::string outside = "A moment outside the years 1 to 9999";
  const std::string fraction = "A fraction of a second is not a Seconds count";
  struct Case {
    int64_t Count;
    MomentScale Scale;
    std::string Message;
  };
  // kNoMoment is refused whatever the unit. A fraction is a count that is not a whole second under
  // its scale, such as 3 of 250 ms, which is 750 ms. The outside bounds sit one second or one unit
  // past the first moment of year 1 or the last of year 9999. For example, 2932897 days is
  // 253402300800 seconds, one past 99991231 86399. The largest counts, scaled up, must still be
  // reported as outside.
  const Case cases[] = {
      {kNoMoment, {MomentUnit::Seconds, 1}, "NaT is not a moment"},
      {kNoMoment, {MomentUnit::Years, 1}, "NaT is not a moment"},
      {1, {MomentUnit::Milliseconds, 1}, fraction},
      {-1, {MomentUnit::Nanoseconds, 1}, fraction},
      {1250604309500, {MomentUnit::Milliseconds, 1}, fraction},
      {3, {MomentUnit::Milliseconds, 250}, fraction},
      {1, {MomentUnit::Attoseconds, 1}, fraction},
      {-62135596801, {MomentUnit::Seconds, 1}, outside},
      {253402300800, {MomentUnit::Seconds, 1}, outside},
      {INT64_MAX, {MomentUnit::Seconds, 1}, outside},
      {INT64_MAX, {MomentUnit::Days, 7}, outside},
      {INT64_MIN + 1, {MomentUnit::Weeks, 1}, outside},
      {2932897, {MomentUnit::Days, 1}, outside},
      {-1970, {MomentUnit::Years, 1}, outside},
      {8030, {MomentUnit::Years, 1}, outside},
      {INT64_MAX, {MomentUnit::Years, 12}, outside},
      {int64_t{10000 - 1970} * 12, {MomentUnit::Months, 1}, outside},
      {int64_t{-1969} * 12 - 1, {MomentUnit::Months, 1}, outside},
      {INT64_MAX, {MomentUnit::Attoseconds, 1000000000000000000}, outside},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Count) + " of unit " +
                 std::to_string(static_cast<int>(c.Scale.Unit)));
    // The count 0 at position 0 is stored as 19700101 and 0. The refused count at position 1
    // leaves its -7 and, with the base 10, is named record 11 with no field.
    const std::vector<int64_t> counts = {0, c.Count};
    std::vector<int32_t> dates(2, -7);
    std::vector<int32_t> seconds(2, -7);
    try {
      MomentsDateAndSeconds(counts, c.Scale, dates, seconds, 10);
      ADD_FAILURE() << "raised nothing";
    } catch (const EConvertError& error) {
      EXPECT_EQ(error.Message(), c.Message);
      EXPECT_EQ(error.Record(), 11u);
      EXPECT_FALSE(error.Field());
    }
    EXPECT_EQ(dates, (std::vector<int32_t>{19700101, -7}));
    EXPECT_EQ(seconds, (std::vector<int32_t>{0, -7}));
  }
}

}  // namespace

}  // namespace kor
