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

struct ScratchRoom;

// korpack's entry for each file: the conversion above, its input read into the room's Read
// part and its records built in its Write part, lent by the run (ScratchRoom.h), so that a run
// over many files makes its buffers once.
void ConvertTextFile(const std::string& name, const ScratchRoom& room);

}  // namespace kor
