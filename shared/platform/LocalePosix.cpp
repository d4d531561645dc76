// The locale's time items on POSIX systems, from the C library's locale data.
#include <langinfo.h>

#include <clocale>

#include "Platform.h"

namespace kor {

LocaleTimeItems ReadLocaleTimeItems() {
  // LC_ALL, LC_TIME and LANG choose the locale; where it cannot be set, the C locale stays.
  std::setlocale(LC_TIME, "");
  // Each text is copied before the next query, which may reuse the space of the one before.
  LocaleTimeFormats formats;
  formats.TimeFormat = nl_langinfo(T_FMT);
  formats.TwelveHourFormat = nl_langinfo(T_FMT_AMPM);
  formats.AmDesignator = nl_langinfo(AM_STR);
  formats.PmDesignator = nl_langinfo(PM_STR);
  return formats;
}

}  // namespace kor
