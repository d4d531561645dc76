// The field rules: one line of a history text file into one record.
#pragma once

#include <string_view>

#include "Structs.h"

namespace kor {

// Fields 1 to 3 each run up to and including their first space (empty when no space is left);
// field 4 is the rest. Date is field 1 rearranged from DD/MM/YYYY to YYYYMMDD and read as an
// integer; Seconds is field 2 by TimeTextToSeconds; Value1 and Value2 are fields 3 and 4
// trimmed of codes 0 to 32. The first field that fails raises its EConvertError, with Field()
// naming it. Keeps no state: any thread may call it.
HistoryRecord ParseHistoryLine(std::string_view text);

}  // namespace kor
