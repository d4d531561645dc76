// The parser of short standard lines with the SSE2 instructions that every x86-64 processor
// has (StandardLineSse2Parts.h): one line after another. Built where the compiler targets SSE2
// (korpack/CMakeLists.txt).
#include <cstddef>

#include "StandardLineSse2Parts.h"
#include "StandardLines.h"
#include "StandardLinesParsers.h"
#include "Structs.h"

namespace kor {

const char* ParseShortStandardLinesSse2(const char* text, const char* last, unsigned char* records,
                                        std::size_t room, std::size_t& count) {
  const char* line = text;
  std::size_t read = 0;
  LinesReadSoFar so;
  ReadLinesOneAtATime<0>(line, last, records, room, read, so);
  count = read;
  return line;
}

}  // namespace kor
