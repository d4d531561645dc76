// The directory search's wildcard match over any pattern and name: WildcardMatch agrees with
// a table of which prefixes of the pattern match which prefixes of the name.
//
// Input: a byte giving the pattern's length, the pattern, then the name.
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "WildcardMatch.h"

using namespace kor;

namespace {

bool ReferenceMatch(std::string_view pattern, std::string_view name) {
  // matches[i][j]: the first i pattern bytes match the first j name bytes.
  std::vector<std::vector<char>> matches(pattern.size() + 1, std::vector<char>(name.size() + 1, 0));
  matches[0][0] = 1;
  for (std::size_t i = 1; i <= pattern.size(); ++i) {
    const char p = pattern[i - 1];
    for (std::size_t j = 0; j <= name.size(); ++j) {
      if (p == '*') {
        matches[i][j] = static_cast<char>(matches[i - 1][j] || (j > 0 && matches[i][j - 1]));
      } else if (j > 0 && (p == '?' || p == name[j - 1])) {
        matches[i][j] = matches[i - 1][j - 1];
      }
    }
  }
  return matches[pattern.size()][name.size()] != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t patternLength = std::min<std::size_t>(data[0], size - 1);
  const ExactText pattern(FuzzText(data + 1, patternLength));
  const ExactText name(FuzzText(data + 1 + patternLength, size - 1 - patternLength));
  const bool matched = WildcardMatch(pattern.View(), name.View());
  FUZZ_CHECK(matched == ReferenceMatch(pattern.View(), name.View()));
  // Every name matches itself, and "*" matches every name.
  FUZZ_CHECK(WildcardMatch(name.View(), name.View()));
  FUZZ_CHECK(WildcardMatch("*", name.View()));
  return 0;
}
