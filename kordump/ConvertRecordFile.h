// kordump's per-file conversion: one record file into one history text file.
#pragma once

#include <string>

#include "MyTime.h"

namespace kor {

// Converts the record file `name` into the history text file named by its bare name with the
// extension ".asc", in the working directory, its times written under `settings`, writing the
// progress line to standard output and, with `echo` (kordump's "-p"), every line as well.
// Settings whose separator is longer than one character are refused (EConvertError) before any
// file is opened. When a record fails, the
// text file holds exactly the complete lines before it, and standard output has carried the
// same lines. Reads neither the command line nor the active settings.
//
// Standard output goes through the buffered channel of StandardOutput.h, which
// FlushStandardOutput writes out (a program must call it before it ends, or the progress line
// can be lost).
void ConvertRecordFile(const std::string& name, const TimeTextSettings& settings, bool echo);

// kordump's entry for each file: the conversion above with the active TimeTextSettings
// (MyTime.h), and the echo on where the program runs with "-p". In a program that does not
// start through the front end, the lines are never echoed.
void ConvertRecordFile(const std::string& name);

struct ScratchRoom;

// The same entry, its records read into the room's Read part and its lines built in its Write
// part, lent by the run (ScratchRoom.h), so that a run over many files makes its buffers once.
void ConvertRecordFile(const std::string& name, const ScratchRoom& room);

}  // namespace kor
