// The field rules: one line of a history text file into one record.
#pragma once

#include <cstddef>
#include <string_view>

#include "Structs.h"

// Fields 1 to 3 each run up to and including their first space (empty when no space is left);
// field 4 is the rest. Date is field 1 rearranged from DD/MM/YYYY to YYYYMMDD and read as an
// integer; Seconds is field 2 by TimeTextToSeconds; Value1 and Value2 are fields 3 and 4
// trimmed of codes 0 to 32. The first field that fails raises its EConvertError.
HistoryRecord ParseHistoryLine(std::string_view text);

// How many bytes from a line's start ParseStandardLineAt may read.
inline constexpr std::size_t kStandardLineReach = 64;

// The line of the standard shape "DD/MM/YYYY HH:MM:SS v1 v2", values of one to nine digits
// with an optional minus sign, ended by LF or CR LF, starting at `line`: reads it into
// `record` and gives the first byte after its line end. Gives null for every other line, which
// the general rules then read. Where it gives a line, the record is the one ParseHistoryLine
// gives for the line's text. Reads at most kStandardLineReach bytes from `line`, all of which
// must be readable, and examines every byte of the line it accepts: a line it accepts holds
// nothing but digits, the separators, minus signs and its line end.
const char* ParseStandardLineAt(const char* line, HistoryRecord& record);

// Reads standard lines one after another from `text` into the record bytes at `records`, at
// most `room` of them, while a line starts no later than `last` (kStandardLineReach bytes
// readable from there) and has the common form: values without a sign of one to eight digits
// that take, with the space between them, at most sixteen characters.
// Stops before the first other line, which ParseStandardLineAt or the general rules then
// read. Gives the start of the first line not read and sets `count` to the lines read.
const char* ParseCommonLines(const char* text, const char* last, unsigned char* records,
                             std::size_t room, std::size_t& count);

// ParseCommonLines with no instructions beyond those of every target: the same lines, the same
// records. ParseCommonLines uses the SSE2 instructions where the target has them, this
// otherwise.
const char* ParseCommonLinesPortable(const char* text, const char* last, unsigned char* records,
                                     std::size_t room, std::size_t& count);

// The same for a line already cut from its line end, optionally ended by one carriage return:
// true where `raw` is a standard line, with its record in `record`.
bool ParseStandardHistoryLine(std::string_view raw, HistoryRecord& record);
