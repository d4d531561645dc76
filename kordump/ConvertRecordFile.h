// kordump's per-file conversion: one record file into one history text file.
#pragma once

#include <string>

namespace kor {

// Converts the record file `name` into the history text file named by its bare name with the
// extension ".asc", in the working directory, writing the progress line to standard output and,
// when the program runs with "-p", every line as well. When a record fails, the text file holds
// exactly the complete lines before it, and standard output has carried the same lines.
//
// Times follow the active TimeTextSettings (MyTime.h). Standard output goes through the
// buffered channel of StandardOutput.h, which FlushStandardOutput writes out (a program must
// call it before it ends, or the progress line can be lost); in a program that does not start
// through the front end, the lines are never echoed.
void ConvertRecordFile(const std::string& name);

}  // namespace kor
