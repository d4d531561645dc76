/*
 * Checks DeriveTimeTextSettings against a table of time formats, and checks that the designator
 * texts pass through unchanged into SecondsToTimeText output.
 */
#include "TimeFormatDerivation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct FormatCase {
  std::string Format;
  bool Clock24;
  bool LeadingZero;
  bool DesignatorBefore;
  std::string Separator;
};

TEST(DeriveTimeTextSettings, FromTheLocaleTimeFormat) {
  // Each row gives the expected Clock24, LeadingZero, DesignatorBefore and Separator. A format
  // without an hour directive keeps the defaults, and a separator longer than one byte, such as "
  // h " or "%%", leaves ":".
  const FormatCase cases[] = {
      {"%H:%M:%S", true, true, false, ":"},
      {"%T", true, true, false, ":"},
      {"%r", false, true, false, ":"},
      {"%I:%M:%S %p", false, true, false, ":"},
      {"%p %I:%M:%S", false, true, true, ":"},
      {"%k:%M:%S", true, false, false, ":"},
      {"%l.%M.%S %P", false, false, false, "."},
      {"%H.%M.%S", true, true, false, "."},
      {"%H%M%S", true, true, false, ""},
      {"%H h %M", true, true, false, ":"},
      {"", false, false, false, ":"},
      {"%R", true, true, false, ":"},
      {"%-H:%M:%S", true, false, false, ":"},
      {"%_I:%M", false, false, false, ":"},
      {"%OH:%OM:%OS", true, true, false, ":"},
      {"%EH:%M", true, true, false, ":"},
      {"%Hh%Mm%Ss", true, true, false, "h"},
      {"%H\xC2\xB7%M", true, true, false, ":"},  // one character of two bytes counts as longer
      {"%P %l:%M", false, false, true, ":"},
      {"%M:%S", false, false, false, ":"},  // no hour directive: the defaults
      {"%H", true, true, false, ":"},       // no minute directive: the default separator
      {"%%%H%%%M", true, true, false, ":"},
      {"%H:%M:%S %Z", true, true, false, ":"},
      {"%p%H:%M", true, true, true, ":"},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.Format);
    const TimeTextSettings settings = DeriveTimeTextSettings(c.Format, "AM", "PM");
    EXPECT_EQ(settings.Clock24, c.Clock24);
    EXPECT_EQ(settings.LeadingZero, c.LeadingZero);
    EXPECT_EQ(settings.DesignatorBefore, c.DesignatorBefore);
    EXPECT_EQ(settings.Separator, c.Separator);
  }
}

TEST(DeriveTimeTextSettings, DesignatorsAreTakenAsTheyStand) {
  // Empty designators stay empty; nothing is filled in for them.
  const TimeTextSettings german = DeriveTimeTextSettings("%T", "", "");
  EXPECT_EQ(german.AmDesignator, "");
  EXPECT_EQ(german.PmDesignator, "");
  const TimeTextSettings lower = DeriveTimeTextSettings("%l:%M %P", "am", "pm");
  EXPECT_EQ(lower.AmDesignator, "am");
  // 50709 seconds is 14·3600 + 5·60 + 9, that is 14:05:09. With "%l" the hour shows as 2 without
  // padding and the lower-case designator follows, while "%r" gives a padded 02 and "PM".
  EXPECT_EQ(SecondsToTimeText(50709, lower), "2:05:09 pm");
  EXPECT_EQ(SecondsToTimeText(50709, DeriveTimeTextSettings("%r", "AM", "PM")), "02:05:09 PM");
}

}  // namespace
