// The fast reader of history lines: the lines of one shape read by position, straight from the
// read buffer, in place of the field rules (HistoryLineFields.h), which read every other line.
// For every line it takes it gives the record that ParseHistoryLine gives for the line's text.
// Not installed: the conversion of one line is ParseHistoryLine.
//
// A standard line is "DD/MM/YYYY HH:MM:SS v1 v2" exactly: two digits for each part of the date
// and time (four for the year), one space after the date, the time and the first value, values
// of an optional minus sign and one to nine decimal digits, ended by LF or CR LF. A short
// standard line is one whose values have no sign and one to eight digits each; most lines of a
// history are short.
//
// A same-layout line is a short standard line laid out like the line before it: values of the
// same lengths, and the same line end, the values taking with the space between them at most
// sixteen bytes. Where it ends is thus known before it is read, and where the SSE2 instructions
// are at hand its parts are read at the places the line before gave, and where the AVX2 ones
// are, four such lines are read at once. The AVX2 reader reads the other short standard lines
// by what each line's own bytes hold, whatever the layout of the line before.
#pragma once

#include <cstddef>
#include <string_view>

#include "Structs.h"

namespace kor {

// How many bytes from a line's start ParseStandardLineAt and ParseShortStandardLines may read.
inline constexpr std::size_t kStandardLineReach = 64;

// Reads the standard line starting at `line` into `record` and gives the first byte after its
// line end. Gives null for every other line, which the field rules then read. Reads at most
// kStandardLineReach bytes from `line`, all of which must be readable, and examines every byte
// of the line it accepts: a line it accepts holds nothing but digits, the separators, minus
// signs and its line end.
const char* ParseStandardLineAt(const char* line, HistoryRecord& record);

// Reads short standard lines one after another from `text` into the record bytes at
// `records`, at most `room` of them, while a line starts no later than `last`
// (kStandardLineReach bytes readable from there). Stops before the first other line, which
// ParseStandardLineAt or the field rules then read. Gives the start of the first line not read
// and sets `count` to the lines read. Is the widest reader of this build that the processor
// runs (StandardLinesParsers.h): the AVX2 one, the SSE2 one, or ParseShortStandardLinesPortable.
const char* ParseShortStandardLines(const char* text, const char* last, unsigned char* records,
                                    std::size_t room, std::size_t& count);

// ParseShortStandardLines with no instructions beyond those of every target: the same lines,
// the same records. Built on every target, so that the readers can be compared where several
// are.
const char* ParseShortStandardLinesPortable(const char* text, const char* last,
                                            unsigned char* records, std::size_t room,
                                            std::size_t& count);

// ParseStandardLineAt for a line already cut from its line end, optionally ended by one
// carriage return: true where `raw` is a standard line, with its record in `record`.
bool ParseStandardLine(std::string_view raw, HistoryRecord& record);

}  // namespace kor
