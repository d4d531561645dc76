// Times of day between their texts and their counts of seconds since midnight.
//
// This module holds the time-of-day conversions of both directions (TimeTextToSeconds for
// reading; SecondsToTime and SecondsToTimeText for writing) and the locale's time settings
// behind the written form; the date conversions live in MyDateTimeUtils.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kor {

// The six locale settings from which the long time format is built. The initial values are the
// defaults taken for items that cannot be read: 12-hour clock, no leading zero, ":" and the
// designators "am" and "pm" after the time.
struct TimeTextSettings {
  bool LeadingZero = false;       // hours with at least two digits
  bool Clock24 = false;           // 24-hour clock; otherwise 12-hour with a designator
  bool DesignatorBefore = false;  // on the 12-hour clock: designator ahead of the hour
  std::string Separator = ":";    // one character, or none at all
  std::string AmDesignator = "am";
  std::string PmDesignator = "pm";

  friend bool operator==(const TimeTextSettings&, const TimeTextSettings&) = default;
};

// The settings whose time texts read back into the same counts: a 24-hour clock, leading
// zeros and ":", as in 14:05:09.
inline const TimeTextSettings kRoundTripTimeTextSettings{true, true, false, ":", "am", "pm"};

// The settings of the user's locale, read as kordump reads them at start-up (through the
// platform's locale items): on POSIX systems the locale that LC_ALL, LC_TIME and LANG choose
// for times. Reads the locale each time and leaves the process's locale (LC_TIME among its
// categories) as it found it, so any thread may call it.
TimeTextSettings UserLocaleTimeTextSettings();

// Raises EConvertError "Time separator longer than one character" where the separator of
// `settings` is longer than one character: the settings hold one character or none.
void CheckTimeTextSettings(const TimeTextSettings& settings);

// The settings in force for this run of a program; filled once at start-up from the user's
// locale. Global state of the process: the in-memory conversions do not use them.
const TimeTextSettings& ActiveTimeTextSettings();
void SetActiveTimeTextSettings(const TimeTextSettings& settings);

// Reads characters 1-2, 4-5 and 7-8 of `text` as hours, minutes and seconds through the
// integer text conversion, the first part that fails raising its EConvertError, and returns
// hours * 3600 + minutes * 60 + seconds. No part is held to a range.
int32_t TimeTextToSeconds(std::string_view text);

// The time-of-day value of a count of seconds: a fraction of a day. Counts outside 0 to 86399
// raise EConvertError "Invalid argument to time encode".
double SecondsToTime(int32_t seconds);

// The count of seconds as a time text in the long time format of `settings` (the active
// settings by default). Fails as SecondsToTime; settings given here are checked first by
// CheckTimeTextSettings.
std::string SecondsToTimeText(int32_t seconds);
std::string SecondsToTimeText(int32_t seconds, const TimeTextSettings& settings);

inline constexpr const char* kInvalidTimeEncodeMessage = "Invalid argument to time encode";
inline constexpr const char* kLongTimeSeparatorMessage = "Time separator longer than one character";

}  // namespace kor
