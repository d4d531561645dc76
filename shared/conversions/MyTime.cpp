/*
 * Converts times of day between texts, second counts and fractions of a day, and holds the
 * process-wide time settings. Reading takes fixed two-character parts of the text. Writing checks
 * the count first, then lays out the hour, the separators, two-digit minutes and seconds, and the
 * designator as the settings choose. The string forms size a buffer with LongestTimeText before
 * AppendTimeText fills it.
 */
#include "MyTime.h"

#include <algorithm>
#include <cstring>

#include "ConverterErrors.h"
#include "IntegerToTextFast.h"
#include "Structs.h"
#include "TextToInteger.h"
#include "TimeTextInPlace.h"

namespace kor {

namespace {

TimeTextSettings& MutableActiveSettings() {
  // A function-local static, default-constructed on first use. Until SetActiveTimeTextSettings is
  // called, the struct's defaults apply.
  static TimeTextSettings settings;
  return settings;
}

// The part of `text` at 0-based `start`, at most two characters, as far as the text reaches.
std::string_view TimePart(std::string_view text, std::size_t start) {
  // A text that ends before the part gives an empty part; "14:05" has no seconds part.
  if (start >= text.size()) return {};
  return text.substr(start, 2);
}

void CheckTimeOfDay(int32_t seconds) {
  if (seconds < 0 || seconds >= kSecondsPerDay) RaiseConvertError(kInvalidTimeEncodeMessage);
}

}  // namespace

void CheckTimeTextSettings(const TimeTextSettings& settings) {
  if (settings.Separator.size() > 1) RaiseConvertError(kLongTimeSeparatorMessage);
}

const TimeTextSettings& ActiveTimeTextSettings() { return MutableActiveSettings(); }

void SetActiveTimeTextSettings(const TimeTextSettings& settings) {
  MutableActiveSettings() = settings;
}

int32_t TimeTextToSeconds(std::string_view text) {
  const int32_t hours = TextToInteger(TimePart(text, 0));
  const int32_t minutes = TextToInteger(TimePart(text, 3));
  const int32_t seconds = TextToInteger(TimePart(text, 6));
  // For "14:05:09" the result is 14 * 3600 + 5 * 60 + 9 = 50709.
  return hours * 3600 + minutes * 60 + seconds;
}

double SecondsToTime(int32_t seconds) {
  CheckTimeOfDay(seconds);
  const int32_t hour = seconds / 3600;
  const int32_t minute = seconds % 3600 / 60;
  const int32_t second = seconds - hour * 3600 - minute * 60;
  // Milliseconds over the milliseconds of a day: 50709 gives 50709000 / 86400000, about 0.587.
  return (hour * 3600000.0 + minute * 60000.0 + second * 1000.0) / (kSecondsPerDay * 1000.0);
}

std::size_t LongestTimeText(const TimeTextSettings& settings) {
  // Six digits, two separators, one space and the longer designator, which is 11 with the default
  // settings. A longer separator is counted too, so the buffer always fits.
  return 6 + 2 * settings.Separator.size() + 1 +
         std::max(settings.AmDesignator.size(), settings.PmDesignator.size());
}

char* AppendTimeText(char* out, int32_t seconds, const TimeTextSettings& settings) {
  CheckTimeOfDay(seconds);
  const auto count = static_cast<uint32_t>(seconds);
  const uint32_t hour = count / 3600;
  const uint32_t minute = count % 3600 / 60;
  const uint32_t second = count % 60;

  // Noon and later take the PM designator. On the 12-hour clock, hour 0 shows as 12, 13 to 23 show
  // as 1 to 11, and 12 stays 12.
  const std::string& designator = hour < 12 ? settings.AmDesignator : settings.PmDesignator;
  uint32_t shownHour = hour;
  if (!settings.Clock24) {
    if (hour == 0) {
      shownHour = 12;
    } else if (hour > 12) {
      shownHour = hour - 12;
    }
    if (settings.DesignatorBefore) {
      std::memcpy(out, designator.data(), designator.size());
      out += designator.size();
      *out++ = ' ';
    }
  }
  // Only the hour may drop its leading zero; minutes and seconds always have two digits. 50709
  // with the default settings gives "2:05:09 pm".
  out =
      settings.LeadingZero ? AppendTwoDigits(out, shownHour) : AppendOneOrTwoDigits(out, shownHour);
  const std::string& separator = settings.Separator;
  std::memcpy(out, separator.data(), separator.size());
  out += separator.size();
  out = AppendTwoDigits(out, minute);
  std::memcpy(out, separator.data(), separator.size());
  out += separator.size();
  out = AppendTwoDigits(out, second);
  if (!settings.Clock24 && !settings.DesignatorBefore) {
    *out++ = ' ';
    std::memcpy(out, designator.data(), designator.size());
    out += designator.size();
  }
  return out;
}

namespace {

std::string TimeTextOf(int32_t seconds, const TimeTextSettings& settings) {
  // The text starts at the longest length and is then cut back to the end that AppendTimeText
  // returns.
  std::string text(LongestTimeText(settings), '\0');
  text.resize(
      static_cast<std::size_t>(AppendTimeText(text.data(), seconds, settings) - text.data()));
  return text;
}

}  // namespace

std::string SecondsToTimeText(int32_t seconds, const TimeTextSettings& settings) {
  CheckTimeTextSettings(settings);
  return TimeTextOf(seconds, settings);
}

std::string SecondsToTimeText(int32_t seconds) {
  // The active settings are not checked here, unlike the settings passed to the other overload.
  return TimeTextOf(seconds, ActiveTimeTextSettings());
}

}  // namespace kor
