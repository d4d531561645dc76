// The field rules: one line of a history text file into one record.
#pragma once

#include <string_view>

#include "Structs.h"

// Fields 1 to 3 each run up to and including their first space (empty when no space is left);
// field 4 is the rest. Date is field 1 rearranged from DD/MM/YYYY to YYYYMMDD and read as an
// integer; Seconds is field 2 by TimeTextToSeconds; Value1 and Value2 are fields 3 and 4
// trimmed of codes 0 to 32. The first field that fails raises its EConvertError.
HistoryRecord ParseHistoryLine(std::string_view text);

// The line of the standard shape "DD/MM/YYYY HH:MM:SS v1 v2", values of one to nine digits
// with an optional minus sign, optionally ended by one carriage return: reads it into `record`
// and gives true. Gives false for every other line, which ParseHistoryLine then reads. Where it
// gives true, the record is the one ParseHistoryLine gives for the line.
bool ParseStandardHistoryLine(std::string_view raw, HistoryRecord& record);
