// The locale's time items on POSIX systems, from the C library's locale data. The locale is
// opened on its own (newlocale) and read in the calling thread alone (uselocale), so that the
// process's own locale, and every other thread's, stays as it is.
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

// The calling thread's own locale, put back when the scope ends, whatever ends it.
class ThreadLocaleScope {
 public:
  explicit ThreadLocaleScope(locale_t locale) : previous_(uselocale(locale)) {}
  ThreadLocaleScope(const ThreadLocaleScope&) = delete;
  ThreadLocaleScope& operator=(const ThreadLocaleScope&) = delete;
  ~ThreadLocaleScope() { uselocale(previous_); }

 private:
  locale_t previous_;
};

LocaleTimeItems ReadLocaleTimeItems() {
  // LC_ALL, LC_TIME and LANG choose the locale; where it cannot be opened, the C locale's items
  // are read.
  OwnedLocale locale(newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr)));
  if (!locale) locale.reset(newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(nullptr)));
  if (!locale) throw std::bad_alloc();
  // The items are read through the calling thread's locale, set to the opened one for the
  // reading alone: nl_langinfo_l gives the C locale's items in a statically linked program (the
  // 32-bit Linux build), where nl_langinfo under uselocale gives the opened locale's. Neither
  // the process's locale nor another thread's changes. Each text is copied before the thread's
  // locale is put back and the opened one let go.
  LocaleTimeFormats formats;
  {
    const ThreadLocaleScope reading(locale.get());
    formats.TimeFormat = nl_langinfo(T_FMT);
    formats.TwelveHourFormat = nl_langinfo(T_FMT_AMPM);
    formats.AmDesignator = nl_langinfo(AM_STR);
    formats.PmDesignator = nl_langinfo(PM_STR);
  }
  return formats;
}

}  // namespace kor
