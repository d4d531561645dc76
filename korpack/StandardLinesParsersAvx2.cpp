// The readers of a build that holds the AVX2 and the SSE2 reader: the AVX2 one where the
// processor (and the system, which must keep the wider registers) has AVX2 and the bit
// instructions of BMI1 that its file is compiled for too, asked once.
#include <span>

#include "StandardLines.h"
#include "StandardLinesParsers.h"

namespace kor {

std::span<const ShortStandardLinesParser> ShortStandardLinesParsers() {
  static constexpr ShortStandardLinesParser kReaders[] = {
      {"avx2", ParseShortStandardLinesAvx2},
      {"sse2", ParseShortStandardLinesSse2},
      {"portable", ParseShortStandardLinesPortable}};
  static const bool hasAvx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("bmi") != 0;
  }();
  return std::span<const ShortStandardLinesParser>(kReaders).subspan(hasAvx2 ? 0 : 1);
}

}  // namespace kor
