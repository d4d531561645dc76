// The readers of a build whose compiler targets no SSE2 (the 32-bit builds, other
// processors): the portable one alone.
#include <span>

#include "StandardLines.h"
#include "StandardLinesParsers.h"

namespace kor {

std::span<const ShortStandardLinesParser> ShortStandardLinesParsers() {
  static constexpr ShortStandardLinesParser kReaders[] = {
      {"portable", ParseShortStandardLinesPortable}};
  return kReaders;
}

}  // namespace kor
