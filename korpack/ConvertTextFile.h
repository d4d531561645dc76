// korpack's per-file conversion: one history text file into one record file.
#pragma once

#include <string>

namespace kor {

// Converts the history text file `name` into the record file named by its bare name with the
// extension ".fxh", in the working directory, writing the progress line to standard output.
// When a line fails, the record file holds exactly the records of the lines before it, and the
// line's error is raised. The progress line goes through the buffered channel of
// StandardOutput.h, which FlushStandardOutput writes out: a program must call it before it
// ends, or the progress line can be lost.
void ConvertTextFile(const std::string& name);

}  // namespace kor
