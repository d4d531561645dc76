#include "MyDateTimeUtils.h"

#include <gtest/gtest.h>

#include <climits>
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

}  // namespace

}  // namespace kor
