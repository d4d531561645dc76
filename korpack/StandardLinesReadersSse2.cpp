// The readers of a build that holds the SSE2 reader but not the AVX2 one.
#include <span>

#include "StandardLines.h"
#include "StandardLinesReaders.h"

namespace kor {

std::span<const ShortStandardLinesReader> ShortStandardLinesReaders() {
  static constexpr ShortStandardLinesReader kReaders[] = {
      {"sse2", ParseShortStandardLinesSse2}, {"portable", ParseShortStandardLinesPortable}};
  return kReaders;
}

}  // namespace kor
