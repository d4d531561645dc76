// Calendar dates between their texts and their YYYYMMDD numbers, and between those numbers and
// counts of days since 1 January 1970.
//
// This module holds the date conversions of both directions (ConvertDateText for reading,
// DateNumberToText for writing); the time-of-day conversions live in MyTime.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kor {

// Rearranges a date text from one layout into another. Only three pairs of layout names give a
// result: "MM/DD/YYYY" to "DD/MM/YYYY", "YYYYMMDD" to "DD/MM/YYYY" and "DD/MM/YYYY" to
// "YYYYMMDD"; names compare exactly. The characters are copied unexamined; characters past the
// source layout's length are ignored. Any other pair, and a text shorter than the source
// layout, give the empty text.
std::string ConvertDateText(std::string_view sourceLayout, std::string_view targetLayout,
                            std::string_view text);

// The date text of a YYYYMMDD number: the last two characters of its decimal text, "/",
// characters 5-6, "/", the first four characters, each as far as the text reaches.
// 20090818 gives 18/08/2009, 0 gives 0//0, -20090818 gives 18/90/-200.
std::string DateNumberToText(int32_t date);

// Writes DateNumberToText(date) at `out` (room for 10 characters, the longest date text, as
// 48/74/-214) and returns the end; nothing past the end is written.
char* AppendDateText(char* out, int32_t date);

// The days from 1 January 1970 to `date` (YYYYMMDD) in the proleptic Gregorian calendar, where
// `date` is a day of the years 1 to 9999 (negative before 1970); empty for any other number.
std::optional<int64_t> DaysSince1970(int32_t date);

// The YYYYMMDD number of the day `days` days after 1 January 1970, where it is a day of the
// years 1 to 9999; empty otherwise. The inverse of DaysSince1970.
std::optional<int32_t> DateOfDaysSince1970(int64_t days);

// The message of a Date that DaysSince1970 refuses: "Date 20090231 is not a day".
std::string NotADayMessage(int32_t date);

}  // namespace kor
