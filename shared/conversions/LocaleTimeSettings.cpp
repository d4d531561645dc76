/*
 * Turns the locale's time items into TimeTextSettings. The variant holds one of two things: format
 * strings, which DeriveTimeTextSettings reads, or six item texts, where three are read as integer
 * flags and three are copied as given.
 */
#include "LocaleTimeSettings.h"

#include <cstdint>
#include <string_view>
#include <variant>

#include "TextToInteger.h"
#include "TimeFormatDerivation.h"

namespace kor {

namespace {

bool FlagOf(std::string_view text) {
  std::int32_t value = 0;
  // A text that TryTextToInteger refuses gives a false flag, whatever it left in value.
  if (!TryTextToInteger(text, value)) value = 0;
  return value != 0;
}

TimeTextSettings SettingsOf(const LocaleTimeFormats& formats) {
  return DeriveTimeTextSettings(formats.TimeFormat, formats.TwelveHourFormat, formats.AmDesignator,
                                formats.PmDesignator);
}

TimeTextSettings SettingsOf(const LocaleTimeItemTexts& items) {
  TimeTextSettings settings;
  settings.LeadingZero = FlagOf(items.LeadingZero);
  settings.Clock24 = FlagOf(items.Clock);
  settings.DesignatorBefore = FlagOf(items.DesignatorPosition);
  settings.Separator = items.Separator;
  settings.AmDesignator = items.AmDesignator;
  settings.PmDesignator = items.PmDesignator;
  return settings;
}

}  // namespace

TimeTextSettings LocaleTimeTextSettings(const LocaleTimeItems& items) {
  // The generic lambda calls whichever SettingsOf overload matches the alternative the variant
  // holds.
  return std::visit([](const auto& stated) { return SettingsOf(stated); }, items);
}

}  // namespace kor
