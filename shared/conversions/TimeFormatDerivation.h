// The time settings of a POSIX locale: derived from its time format (T_FMT), its 12-hour time
// format (T_FMT_AMPM) and its morning and afternoon designators (AM_STR, PM_STR).
#pragma once

#include <string_view>

#include "MyTime.h"

namespace kor {

// %T and %R are expanded first (to %H:%M:%S and %H:%M), and %r to `twelveHourFormat`, the
// locale's own 12-hour format, whose %T and %R are expanded too; where that format is empty or
// itself holds %r, %r stands for %I:%M:%S %p. "%%" is one literal "%". The first hour
// directive decides the clock and the leading zero: %H and %I pad to two digits, %k and %l do
// not, and a "-" or "_" flag drops the padding. A %p or %P before it puts the designator ahead
// of the time. The separator is the text between the hour and the next minute directive when
// it is one byte, none when that text is empty, and ":" when it is longer. The modifiers E and
// O are ignored. What cannot be derived keeps its default; the designators are taken as given.
TimeTextSettings DeriveTimeTextSettings(std::string_view timeFormat,
                                        std::string_view twelveHourFormat, std::string_view amText,
                                        std::string_view pmText);

}  // namespace kor
