/*
 * Checks the date conversions against fixed cases. Text rearrangement converts only its three
 * layout pairs and copies characters by position. Number-to-text follows its digit-placement rule
 * for any length and sign. Day counts cover the years 1 to 9999 and map back to the same dates.
 */
#include "MyDateTimeUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <string>

namespace kor {

namespace {

struct DateCase {
  std::string Source;
  std::string Target;
  std::string Text;
  std::string Result;
};

TEST(ConvertDateText, RearrangesTheThreeLayoutPairsOnly) {
  // Characters are copied by position and never examined. So "18.08.2009" still converts, and
  // "2009-08-18" becomes "8-189-20" from the pieces "8-18", "9-" and "20".
  const DateCase cases[] = {
      {"DD/MM/YYYY", "YYYYMMDD", "18/08/2009", "20090818"},
      {"YYYYMMDD", "DD/MM/YYYY", "20090818", "18/08/2009"},
      {"MM/DD/YYYY", "DD/MM/YYYY", "08/18/2009", "18/08/2009"},
      {"DD/MM/YYYY", "YYYYMMDD", "18.08.2009", "20090818"},
      {"DD/MM/YYYY", "YYYYMMDD", "18/08/2009 and more", "20090818"},
      {"DD/MM/YYYY", "YYYYMMDD", "ab/cd/efgh", "efghcdab"},
      {"MM/DD/YYYY", "DD/MM/YYYY", "08-18-2009", "18/08/2009"},
      {"YYYYMMDD", "DD/MM/YYYY", "2009081899", "18/08/2009"},
      {"DD/MM/YYYY", "YYYYMMDD", "2009-08-18", "8-189-20"},
      {"DD/MM/YYYY", "DD/MM/YYYY", "18/08/2009", ""},
      {"DD/MM/YYYY", "MM/DD/YYYY", "18/08/2009", ""},
      {"dd/mm/yyyy", "YYYYMMDD", "18/08/2009", ""},
      {"DD/MM/YYYY ", "YYYYMMDD", "18/08/2009", ""},
      {"YYYYMMDD", "YYYYMMDD", "20090818", ""},
      // Texts shorter than the source layout give the empty text.
      {"DD/MM/YYYY", "YYYYMMDD", "18/08/200", ""},
      {"DD/MM/YYYY", "YYYYMMDD", "", ""},
      {"YYYYMMDD", "DD/MM/YYYY", "2009081", ""},
      {"MM/DD/YYYY", "DD/MM/YYYY", "08/18", ""},
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(c.Source + " -> " + c.Target + ": " + c.Text);
    EXPECT_EQ(ConvertDateText(c.Source, c.Target, c.Text), c.Result);
  }
}

TEST(DateNumberToText, FollowsTheRuleForAnyLengthAndSign) {
  // 9999999 has seven digits and takes the general path, but gives the same text as 99999999.
  const std::pair<int32_t, std::string> cases[] = {
      {20090818, "18/08/2009"},
      {0, "0//0"},
      {123, "23//123"},
      {20090, "90/0/2009"},
      {123456789, "89/56/1234"},
      {-20090818, "18/90/-200"},
      {7, "7//7"},
      {12, "12//12"},
      {1234, "34//1234"},
      {-1, "-1//-1"},
      {10000000, "00/00/1000"},
      {99999999, "99/99/9999"},
      {INT32_MIN, "48/74/-214"},
      {INT32_MAX, "47/48/2147"},
      {9999999, "99/99/9999"},
  };
  for (const auto& [date, text] : cases) {
    SCOPED_TRACE(date);
    EXPECT_EQ(DateNumberToText(date), text);
  }
}

TEST(DaysSince1970, CountsTheDaysOfTheYears1To9999AndRefusesOtherNumbers) {
  struct Case {
    int32_t Date;
    std::optional<int64_t> Days;
  };
  // 2000 and 2004 are leap years and 1900 is not. 101 and 10001 fall in year 0, and 100000101 is
  // past 9999, so all three are refused.
  const Case cases[] = {
      {19700101, 0},       {20090818, 14474}, {19691231, -1},    {10101, -719162},
      {99991231, 2932896}, {20000229, 11016}, {20040229, 12477}, {19000228, -25509},
      {19000229, {}},      {20090231, {}},    {20090431, {}},    {20091301, {}},
      {20090001, {}},      {20090800, {}},    {20090832, {}},    {101, {}},
      {10001, {}},         {0, {}},           {-20090818, {}},   {100000101, {}},
      {INT32_MAX, {}},     {INT32_MIN, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Date);
    EXPECT_EQ(DaysSince1970(c.Date), c.Days);
    // Each day count that is given must map back to its number.
    if (c.Days) {
      EXPECT_EQ(DateOfDaysSince1970(*c.Days), c.Date);
    }
  }
  EXPECT_EQ(NotADayMessage(20090231), "Date 20090231 is not a day");
}

TEST(DateOfDaysSince1970, RefusesDaysOutsideTheYears1To9999) {
  // -719163 is the day before 1 January of the year 1, and 2932897 is the day after 31 December
  // 9999.
  for (const int64_t days : {int64_t{-719163}, int64_t{2932897}, INT64_MIN, INT64_MAX}) {
    SCOPED_TRACE(days);
    EXPECT_EQ(DateOfDaysSince1970(days), std::nullopt);
  }
}

}  // namespace

}  // namespace kor
