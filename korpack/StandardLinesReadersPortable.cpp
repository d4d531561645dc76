// The readers of a build whose compiler targets no SSE2 (the 32-bit builds, other
// processors): the portable one alone.
#include <span>

#include "StandardLines.h"
#include "StandardLinesReaders.h"

namespace kor {

std::span<const ShortStandardLinesReader> ShortStandardLinesReaders() {
  static constexpr ShortStandardLinesReader kReaders[] = {
      {"portable", ParseShortStandardLinesPortable}};
  return kReaders;
}

}  // namespace kor
