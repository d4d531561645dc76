// The locale's time settings on POSIX systems, from the C library's locale data.
#include <langinfo.h>

#include <clocale>

#include "Platform.h"
#include "TimeFormatDerivation.h"

TimeTextSettings ReadLocaleTimeTextSettings() {
  // LC_ALL, LC_TIME and LANG choose the locale; where it cannot be set, the C locale stays.
  std::setlocale(LC_TIME, "");
  return DeriveTimeTextSettings(nl_langinfo(T_FMT), nl_langinfo(AM_STR), nl_langinfo(PM_STR));
}
