// The locale's time settings on POSIX systems, from the C library's locale data.
#include <langinfo.h>

#include <clocale>
#include <string>

#include "Platform.h"
#include "TimeFormatDerivation.h"

namespace kor {

TimeTextSettings ReadLocaleTimeTextSettings() {
  // LC_ALL, LC_TIME and LANG choose the locale; where it cannot be set, the C locale stays.
  std::setlocale(LC_TIME, "");
  // Each text is copied before the next query, which may reuse the space of the one before.
  const std::string timeFormat = nl_langinfo(T_FMT);
  const std::string twelveHourFormat = nl_langinfo(T_FMT_AMPM);
  const std::string amText = nl_langinfo(AM_STR);
  const std::string pmText = nl_langinfo(PM_STR);
  return DeriveTimeTextSettings(timeFormat, twelveHourFormat, amText, pmText);
}

}  // namespace kor
