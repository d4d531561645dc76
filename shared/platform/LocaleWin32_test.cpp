// The locale's time settings as the Windows build reads them from the thread's locale.
#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

#include "Platform.h"

namespace kor {

namespace {

struct LocaleCase {
  LCID Locale;
  bool LeadingZero;
  bool Clock24;
  bool DesignatorBefore;
  std::string Separator;
  std::string AmDesignator;  // checked where it is plain ASCII
};

// Puts the thread's locale back when the test ends.
struct ThreadLocale {
  LCID Saved = GetThreadLocale();
  ~ThreadLocale() { SetThreadLocale(Saved); }
};

TEST(ReadLocaleTimeTextSettings, ReadsTheSixItemsOfTheThreadLocale) {
  const LocaleCase cases[] = {
      {MAKELCID(0x0409, SORT_DEFAULT), false, false, false, ":", "AM"},  // en-US
      {MAKELCID(0x0809, SORT_DEFAULT), true, true, false, ":", ""},      // en-GB
      {MAKELCID(0x0407, SORT_DEFAULT), true, true, false, ":", ""},      // de-DE
      {MAKELCID(0x040B, SORT_DEFAULT), false, true, false, ".", ""},     // fi-FI
      {MAKELCID(0x0412, SORT_DEFAULT), false, false, true, ":", ""},     // ko-KR
  };
  const ThreadLocale restore;
  for (const LocaleCase& c : cases) {
    SCOPED_TRACE(c.Locale);
    ASSERT_NE(SetThreadLocale(c.Locale), FALSE);
    const TimeTextSettings settings = ReadLocaleTimeTextSettings();
    EXPECT_EQ(settings.LeadingZero, c.LeadingZero);
    EXPECT_EQ(settings.Clock24, c.Clock24);
    EXPECT_EQ(settings.DesignatorBefore, c.DesignatorBefore);
    EXPECT_EQ(settings.Separator, c.Separator);
    if (!c.AmDesignator.empty()) {
      EXPECT_EQ(settings.AmDesignator, c.AmDesignator);
    }
    EXPECT_FALSE(settings.PmDesignator.empty());
  }
}

TEST(ReadLocaleTimeTextSettings, TwelveHourLocaleWritesItsDesignators) {
  const ThreadLocale restore;
  ASSERT_NE(SetThreadLocale(MAKELCID(0x0409, SORT_DEFAULT)), FALSE);
  const TimeTextSettings settings = ReadLocaleTimeTextSettings();
  EXPECT_EQ(SecondsToTimeText(0, settings), "12:00:00 AM");
  EXPECT_EQ(SecondsToTimeText(50709, settings), "2:05:09 PM");
}

}  // namespace

}  // namespace kor
