// The locale's time items on Windows: six items of the thread's locale, each replaced by its
// default when it cannot be read.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

#include "Platform.h"

namespace kor {

namespace {

// The item's text, or `fallback` when it cannot be read into `room` characters.
std::string LocaleItem(LCID locale, LCTYPE item, const char* fallback, int room = 256) {
  std::string text(static_cast<std::size_t>(room), '\0');
  const int length = GetLocaleInfoA(locale, item, text.data(), room);
  if (length <= 0) return fallback;
  text.resize(static_cast<std::size_t>(length - 1));
  return text;
}

}  // namespace

LocaleTimeItems ReadLocaleTimeItems() {
  const LCID locale = GetThreadLocale();
  LocaleTimeItemTexts items;
  items.LeadingZero = LocaleItem(locale, LOCALE_ITLZERO, "0");
  items.Clock = LocaleItem(locale, LOCALE_ITIME, "0");
  items.DesignatorPosition = LocaleItem(locale, LOCALE_ITIMEMARKPOSN, "0");
  // Room for one character and its terminator: a longer separator cannot be read, and the
  // default is taken; an empty one stays empty.
  items.Separator = LocaleItem(locale, LOCALE_STIME, ":", 2);
  items.AmDesignator = LocaleItem(locale, LOCALE_S1159, "am");
  items.PmDesignator = LocaleItem(locale, LOCALE_S2359, "pm");
  return items;
}

}  // namespace kor
