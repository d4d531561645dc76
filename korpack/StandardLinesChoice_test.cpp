// The run-time choice of the parsers of short standard lines, checked against the processor
// itself: a parser that the processor cannot run is never offered (one AVX2 instruction there
// ends the program with SIGILL), and the widest one it runs is the one chosen, and the first
// that the other tests compare with the portable one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StandardLinesParsers.h"

namespace kor {
namespace {

// The parsers this build holds, the widest first, as korpack/CMakeLists.txt chose them.
std::vector<std::string> ParsersOfThisBuild() {
  std::vector<std::string> names;
#ifdef KOR_BUILD_HOLDS_AVX2_PARSER
  names.emplace_back("avx2");
#endif
#ifdef KOR_BUILD_HOLDS_SSE2_PARSER
  names.emplace_back("sse2");
#endif
  names.emplace_back("portable");
  return names;
}

// Whether this processor runs the named parser's instructions, as it says itself.
bool ProcessorRuns(const std::string& name) {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  if (name == "avx2") return __builtin_cpu_supports("avx2") != 0;
  if (name == "sse2") return __builtin_cpu_supports("sse2") != 0;
#endif
  return name == "portable";
}

TEST(StandardLinesChoice, OffersExactlyTheParsersThisProcessorRunsTheWidestFirst) {
  std::vector<std::string> expected;
  for (const std::string& name : ParsersOfThisBuild()) {
    if (ProcessorRuns(name)) expected.push_back(name);
  }
  std::vector<std::string> offered;
  for (const ShortStandardLinesParser& parser : ShortStandardLinesParsers()) {
    offered.emplace_back(parser.Name);
  }
  // The first is the one ParseShortStandardLines uses.
  EXPECT_EQ(offered, expected);
}

}  // namespace
}  // namespace kor
