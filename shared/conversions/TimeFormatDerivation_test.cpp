/*
 * Checks which clock, padding, designator place and separator DeriveTimeTextSettings reads from a
 * locale's time format and 12-hour format. It then checks how SecondsToTimeText writes a time
 * under the settings derived.
 */
#include "TimeFormatDerivation.h"

#include <gtest/gtest.h>

#include <string>

namespace kor {

namespace {

struct FormatCase {
  std::string Format;
  bool Clock24;
  bool LeadingZero;
  bool DesignatorBefore;
  std::string Separator;
  // Left empty, %r stands for the default 12-hour format.
  std::string TwelveHourFormat = "";  // the locale's own format behind %r
};

TEST(DeriveTimeTextSettings, FromTheLocaleTimeFormat) {
  // Where no hour directive is found, the settings stay at a 12-hour clock, no leading zero,
  // designator after and ":". A separator is taken only when one byte: " h " has three bytes and
  // the two-byte character has two, so both give ":". A "%%" between hour and minute is one
  // literal byte and is taken, but two of them are not.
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
      {"%M:%S", false, false, false, ":"},   // no hour directive: the defaults
      {"%H", true, true, false, ":"},        // no minute directive: the default separator
      {"%%%H%%%M", true, true, false, "%"},  // "%%" writes one "%"
      {"%H%%%M%%%S", true, true, false, "%"},
      {"%H%%%%%M", true, true, false, ":"},
      {"%%H:%M", false, false, false, ":"},  // "%H" written out, no hour directive
      {"%r", false, true, true, ":", "%p %I:%M:%S"},
      {"%r", false, false, false, ".", "%l.%M.%S %P"},
      {"%r", true, true, false, ":", "%R"},
      {"%r", false, true, true, ".", "%p %I.%M.%S %%r"},  // "%r" written out, not a directive
      {"%r", false, true, false, ":", "%r"},              // refers to itself: the default
      {"%r", false, true, false, ":", "%p %r"},
      {"%T", true, true, false, ":", "%p %I:%M:%S"},  // without %r the 12-hour format is unused
      {"%H:%M:%S %Z", true, true, false, ":"},
      {"%p%H:%M", true, true, true, ":"},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.Format);
    const TimeTextSettings settings =
        DeriveTimeTextSettings(c.Format, c.TwelveHourFormat, "AM", "PM");
    EXPECT_EQ(settings.Clock24, c.Clock24);
    EXPECT_EQ(settings.LeadingZero, c.LeadingZero);
    EXPECT_EQ(settings.DesignatorBefore, c.DesignatorBefore);
    EXPECT_EQ(settings.Separator, c.Separator);
  }
}

TEST(DeriveTimeTextSettings, DesignatorsAreTakenAsTheyStand) {
  // Empty designators are kept as empty. 50709 seconds is 14:05:09, written as 2 under %l, which
  // does not pad, and as 02 under %I.
  const TimeTextSettings german = DeriveTimeTextSettings("%T", "", "", "");
  EXPECT_EQ(german.AmDesignator, "");
  EXPECT_EQ(german.PmDesignator, "");
  const TimeTextSettings lower = DeriveTimeTextSettings("%l:%M %P", "", "am", "pm");
  EXPECT_EQ(lower.AmDesignator, "am");
  EXPECT_EQ(SecondsToTimeText(50709, lower), "2:05:09 pm");
  EXPECT_EQ(SecondsToTimeText(50709, DeriveTimeTextSettings("%r", "", "AM", "PM")), "02:05:09 PM");
}

TEST(DeriveTimeTextSettings, TimesWrittenUnderTheDerivedSettings) {
  // 3661 seconds is 1 hour, 1 minute and 1 second; with "%" derived as the separator it is written
  // 01%01%01. A %p ahead of the hour in the 12-hour format moves the designator before the time.
  const struct {
    std::string Format;
    std::string TwelveHourFormat;
    int32_t Seconds;
    std::string Text;
  } cases[] = {
      {"%H%%%M%%%S", "", 3661, "01%01%01"},
      {"%r", "%p %I:%M:%S", 3661, "AM 01:01:01"},
      {"%r", "%p %I:%M:%S", 50709, "PM 02:05:09"},
      {"%r", "%I:%M:%S %p", 50709, "02:05:09 PM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Format + " / " + c.TwelveHourFormat);
    const TimeTextSettings settings =
        DeriveTimeTextSettings(c.Format, c.TwelveHourFormat, "AM", "PM");
    EXPECT_EQ(SecondsToTimeText(c.Seconds, settings), c.Text);
  }
}

}  // namespace

}  // namespace kor
