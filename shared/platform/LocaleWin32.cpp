// The locale's time settings on Windows: six items of the thread's locale, each replaced by
// its default when it cannot be read.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdint>
#include <string>

#include "IntegerText.h"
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

// An integer item; a text that is not an integer counts as 0.
bool LocaleFlag(LCID locale, LCTYPE item) {
  std::int32_t value = 0;
  if (!TryTextToInteger(LocaleItem(locale, item, "0"), value)) value = 0;
  return value != 0;
}

}  // namespace

TimeTextSettings ReadLocaleTimeTextSettings() {
  const LCID locale = GetThreadLocale();
  TimeTextSettings settings;
  settings.LeadingZero = LocaleFlag(locale, LOCALE_ITLZERO);
  settings.Clock24 = LocaleFlag(locale, LOCALE_ITIME);
  settings.DesignatorBefore = LocaleFlag(locale, LOCALE_ITIMEMARKPOSN);
  // Room for one character and its terminator: a longer separator cannot be read, and the
  // default is taken; an empty one gives no separator.
  settings.Separator = LocaleItem(locale, LOCALE_STIME, ":", 2);
  settings.AmDesignator = LocaleItem(locale, LOCALE_S1159, "am");
  settings.PmDesignator = LocaleItem(locale, LOCALE_S2359, "pm");
  return settings;
}

}  // namespace kor
