// The user's locale is read from the environment without touching the process's own locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "LocaleTimeSettings.h"
#include "MyTime.h"
#include "TemporaryDirectory.h"

namespace kor {

namespace {

TEST(UserLocaleTimeTextSettings, ReadsTheEnvironmentsLocaleAndLeavesTheProcesssLcTime) {
  const TemporaryDirectory locales("locales");
  const std::filesystem::path built = locales.Path() / "en_US.UTF-8";
  const std::string command =
      "localedef -i en_US -f UTF-8 '" + built.string() + "' >/dev/null 2>&1";
  // localedef warns with a nonzero status on some systems and still builds the locale.
  [[maybe_unused]] const int status = std::system(command.c_str());
  if (!std::filesystem::is_directory(built)) GTEST_SKIP() << "localedef could not build en_US";
  // en_US's time formats: a 12-hour clock, where the C locale's is a 24-hour one.
  const TimeTextSettings expected =
      LocaleTimeTextSettings(LocaleTimeFormats{"%r", "%I:%M:%S %p", "AM", "PM"});
  ASSERT_NE(expected,
            LocaleTimeTextSettings(LocaleTimeFormats{"%H:%M:%S", "%I:%M:%S %p", "AM", "PM"}));
  // The process's own time locale: the C locale, and another one a host set for itself.
  for (const char* own : {"C", "C.UTF-8"}) {
    SCOPED_TRACE(own);
    if (std::setlocale(LC_TIME, own) == nullptr) continue;
    setenv("LOCPATH", locales.Path().c_str(), 1);
    setenv("LC_ALL", "en_US.UTF-8", 1);
    const TimeTextSettings read = UserLocaleTimeTextSettings();
    unsetenv("LC_ALL");
    unsetenv("LOCPATH");
    EXPECT_EQ(read, expected);
    EXPECT_EQ(std::string(std::setlocale(LC_TIME, nullptr)), own);
  }
  std::setlocale(LC_TIME, "C");
}

}  // namespace

}  // namespace kor
