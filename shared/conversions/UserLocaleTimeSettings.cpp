// The user's locale's time settings for a library caller, read as the programs read them.
#include "LocaleTimeSettings.h"
#include "MyTime.h"
#include "Platform.h"

namespace kor {

TimeTextSettings UserLocaleTimeTextSettings() {
  return LocaleTimeTextSettings(ReadLocaleTimeItems());
}

}  // namespace kor
