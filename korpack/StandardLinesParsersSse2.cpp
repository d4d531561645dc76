// The readers of a build that holds the SSE2 reader but not the AVX2 one.
#include <span>

#include "StandardLines.h"
#include "StandardLinesParsers.h"

namespace kor {

std::span<const ShortStandardLinesParser> ShortStandardLinesParsers() {
  static constexpr ShortStandardLinesParser kReaders[] = {
      {"sse2", ParseShortStandardLinesSse2}, {"portable", ParseShortStandardLinesPortable}};
  return kReaders;
}

}  // namespace kor
