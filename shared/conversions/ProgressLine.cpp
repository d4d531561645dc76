/*
 * Builds the whole progress line as one string and passes it to WriteStandardOutput in one call.
 */
#include "ProgressLine.h"

#include "StandardOutput.h"

namespace kor {

void WriteProgressLine(const std::string& received, const std::string& output) {
  std::string line = "Reading ";
  line.append(received).append(" Writing ").append(output).append(kLineEnd);
  WriteStandardOutput(line);
}

}  // namespace kor
