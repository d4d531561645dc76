// The progress line each per-file conversion writes once both of its files are open.
#pragma once

#include <string>

namespace kor {

// Writes "Reading <received> Writing <output>" and CR LF to standard output.
void WriteProgressLine(const std::string& received, const std::string& output);

}  // namespace kor
