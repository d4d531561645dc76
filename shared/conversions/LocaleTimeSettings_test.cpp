/*
 * Checks LocaleTimeTextSettings on both kinds of locale items: format strings, whose settings
 * DeriveTimeTextSettings derives, and item texts, whose flags are set by any integer other than 0.
 * Any field a case leaves out of its expected settings keeps the struct's default: 12-hour clock,
 * no leading zero, ":", "am" and "pm".
 */
#include "LocaleTimeSettings.h"

#include <gtest/gtest.h>

#include <string>

namespace kor {

namespace {

struct ItemsCase {
  const char* Name;
  LocaleTimeItems Items;
  TimeTextSettings Settings;
};

TEST(LocaleTimeTextSettings, FromTheItemsTheLocaleStates) {
  // In the second case the time format is "%r", and the expected settings follow the 12-hour
  // format: designator first, "." as separator and no leading zero. "1x" counts as 0 because the
  // whole text must be an integer.
  const ItemsCase cases[] = {
      {"formats of a 24-hour locale",
       LocaleTimeFormats{"%H:%M:%S", "%I:%M:%S %p", "", ""},
       {.LeadingZero = true, .Clock24 = true, .AmDesignator = "", .PmDesignator = ""}},
      {"formats of a 12-hour locale, through its own 12-hour format",
       LocaleTimeFormats{"%r", "%p %l.%M.%S", "AM", "PM"},
       {.DesignatorBefore = true, .Separator = ".", .AmDesignator = "AM", .PmDesignator = "PM"}},
      {"items of a 12-hour locale",
       LocaleTimeItemTexts{"0", "0", "0", ":", "AM", "PM"},
       {.AmDesignator = "AM", .PmDesignator = "PM"}},
      {"items of a 24-hour locale",
       LocaleTimeItemTexts{"1", "1", "0", ".", "", ""},
       {.LeadingZero = true,
        .Clock24 = true,
        .Separator = ".",
        .AmDesignator = "",
        .PmDesignator = ""}},
      {"designator ahead",
       LocaleTimeItemTexts{"0", "0", "1", ":", "\xBF\xC0\xC0\xFC", "pm"},
       {.DesignatorBefore = true, .AmDesignator = "\xBF\xC0\xC0\xFC"}},
      {"any integer but 0 sets a flag",
       LocaleTimeItemTexts{"2", "-1", "0", ":", "am", "pm"},
       {.LeadingZero = true, .Clock24 = true}},
      {"a text that is not an integer counts as 0",
       LocaleTimeItemTexts{"x", "", "1x", ":", "am", "pm"},
       {}},
      {"an empty separator gives none",
       LocaleTimeItemTexts{"1", "1", "0", "", "am", "pm"},
       {.LeadingZero = true, .Clock24 = true, .Separator = ""}},
  };
  // Fields are compared one at a time, so a failure names the field that differs.
  for (const ItemsCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TimeTextSettings settings = LocaleTimeTextSettings(c.Items);
    EXPECT_EQ(settings.LeadingZero, c.Settings.LeadingZero);
    EXPECT_EQ(settings.Clock24, c.Settings.Clock24);
    EXPECT_EQ(settings.DesignatorBefore, c.Settings.DesignatorBefore);
    EXPECT_EQ(settings.Separator, c.Settings.Separator);
    EXPECT_EQ(settings.AmDesignator, c.Settings.AmDesignator);
    EXPECT_EQ(settings.PmDesignator, c.Settings.PmDesignator);
  }
}

}  // namespace

}  // namespace kor
