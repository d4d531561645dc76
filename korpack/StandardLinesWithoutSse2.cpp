// Where the compiler does not target SSE2 (korpack/CMakeLists.txt), ParseShortStandardLines is
// the portable reader.
#include "StandardLines.h"

namespace kor {

const char* ParseShortStandardLines(const char* text, const char* last, unsigned char* records,
                                    std::size_t room, std::size_t& count) {
  return ParseShortStandardLinesPortable(text, last, records, room, count);
}

}  // namespace kor
