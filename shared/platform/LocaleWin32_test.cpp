// The locale's time items as the Windows build reads them from the thread's locale.
#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>
#include <variant>

#include "LocaleTimeSettings.h"
#include "MyTime.h"
#include "Platform.h"

namespace kor {

namespace {

// One locale's expected items, compared field by field with what ReadLocaleTimeItems returns once
// the thread runs in that locale.
struct LocaleCase {
  LCID Locale;
  std::string LeadingZero;
  std::string Clock;
  std::string DesignatorPosition;
  std::string Separator;
  // An empty value skips this check, since some locales' designators are not plain ASCII; every
  // case still expects a non-empty PM designator.
  std::string AmDesignator;  // checked where it is plain ASCII
};

// Puts the thread's locale back when the test ends.
struct ThreadLocale {
  // Taken when the guard is built, so a guard declared before any SetThreadLocale puts back the
  // locale the test started with.
  LCID Saved = GetThreadLocale();
  ~ThreadLocale() { SetThreadLocale(Saved); }
};

TEST(ReadLocaleTimeItems, ReadsTheSixItemsOfTheThreadLocale) {
  const LocaleCase cases[] = {
      {MAKELCID(0x0409, SORT_DEFAULT), "0", "0", "0", ":", "AM"},  // en-US
      {MAKELCID(0x0809, SORT_DEFAULT), "1", "1", "0", ":", ""},    // en-GB
      {MAKELCID(0x0407, SORT_DEFAULT), "1", "1", "0", ":", ""},    // de-DE
      {MAKELCID(0x040B, SORT_DEFAULT), "0", "1", "0", ".", ""},    // fi-FI
      {MAKELCID(0x0412, SORT_DEFAULT), "0", "0", "1", ":", ""},    // ko-KR
  };
  const ThreadLocale restore;
  for (const LocaleCase& c : cases) {
    SCOPED_TRACE(c.Locale);
    // A locale that cannot be set ends the test here, and the guard's destructor still restores
    // the saved locale.
    ASSERT_NE(SetThreadLocale(c.Locale), FALSE);
    const LocaleTimeItems read = ReadLocaleTimeItems();
    // On Windows the read yields the LocaleTimeItemTexts alternative; asserting it first keeps
    // std::get from throwing.
    ASSERT_TRUE(std::holds_alternative<LocaleTimeItemTexts>(read));
    const auto& items = std::get<LocaleTimeItemTexts>(read);
    EXPECT_EQ(items.LeadingZero, c.LeadingZero);
    EXPECT_EQ(items.Clock, c.Clock);
    EXPECT_EQ(items.DesignatorPosition, c.DesignatorPosition);
    EXPECT_EQ(items.Separator, c.Separator);
    if (!c.AmDesignator.empty()) {
      EXPECT_EQ(items.AmDesignator, c.AmDesignator);
    }
    EXPECT_FALSE(items.PmDesignator.empty());
  }
}

TEST(ReadLocaleTimeItems, TwelveHourLocaleWritesItsDesignators) {
  const ThreadLocale restore;
  ASSERT_NE(SetThreadLocale(MAKELCID(0x0409, SORT_DEFAULT)), FALSE);
  const TimeTextSettings settings = LocaleTimeTextSettings(ReadLocaleTimeItems());
  // Midnight reads as 12 in a twelve-hour clock; 50709 = 14*3600 + 5*60 + 9 is 14:05:09, written
  // "2:05:09 PM" since en-US has no leading zero on the hour.
  EXPECT_EQ(SecondsToTimeText(0, settings), "12:00:00 AM");
  EXPECT_EQ(SecondsToTimeText(50709, settings), "2:05:09 PM");
}

}  // namespace

}  // namespace kor
