// The locale's time items on POSIX systems, from the C library's locale data. The locale is
// opened on its own (newlocale) and read through nl_langinfo_l, so that the process's own
// locale, and every thread's, stays as it is.
#include <langinfo.h>
#include <locale.h>

#include <memory>
#include <new>
#include <type_traits>

#include "Platform.h"

namespace kor {

namespace {

struct LocaleRelease {
  void operator()(std::remove_pointer_t<locale_t>* locale) const { freelocale(locale); }
};
using OwnedLocale = std::unique_ptr<std::remove_pointer_t<locale_t>, LocaleRelease>;

}  // namespace

LocaleTimeItems ReadLocaleTimeItems() {
  // LC_ALL, LC_TIME and LANG choose the locale; where it cannot be opened, the C locale's items
  // are read.
  OwnedLocale locale(newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr)));
  if (!locale) locale.reset(newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(nullptr)));
  if (!locale) throw std::bad_alloc();
  // Each text is copied before the locale is let go.
  LocaleTimeFormats formats;
  formats.TimeFormat = nl_langinfo_l(T_FMT, locale.get());
  formats.TwelveHourFormat = nl_langinfo_l(T_FMT_AMPM, locale.get());
  formats.AmDesignator = nl_langinfo_l(AM_STR, locale.get());
  formats.PmDesignator = nl_langinfo_l(PM_STR, locale.get());
  return formats;
}

}  // namespace kor
