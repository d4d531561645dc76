// The file-name rules over any path, under the POSIX delimiter "/" and under "\" and ":" with
// a double-byte code page: ExtensionOf and BareNameOf give the pieces a scan of the path's
// characters from its end finds; WithExtension puts the new extension in place of the old one;
// an output name formed from a bare name has no directory part and carries the new extension.
//
// Input: a byte choosing the delimiters, then the path.
#include <string>
#include <vector>

#include "FileNameRules.h"
#include "FuzzCheck.h"

using namespace kor;

namespace {

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xfc); }

// Start of every character of the path; a lead byte takes the byte after it along.
std::vector<std::size_t> CharacterStarts(std::string_view path, const NameDelimiters& rules) {
  std::vector<std::size_t> starts;
  for (std::size_t pos = 0; pos < path.size(); ++pos) {
    starts.push_back(pos);
    if (rules.IsLeadByte != nullptr && rules.IsLeadByte(static_cast<unsigned char>(path[pos]))) {
      ++pos;
    }
  }
  return starts;
}

// The last one-byte character of the path that is one of `wanted`, scanning from the end.
std::size_t LastOf(std::string_view path, const NameDelimiters& rules, std::string_view wanted) {
  const std::vector<std::size_t> starts = CharacterStarts(path, rules);
  for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
    const std::size_t next = it == starts.rbegin() ? path.size() : *(it - 1);
    const bool oneByte = next - *it == 1;
    if (oneByte && wanted.find(path[*it]) != std::string_view::npos) return *it;
  }
  return std::string_view::npos;
}

std::string ReferenceExtension(std::string_view path, const NameDelimiters& rules) {
  const std::size_t last = LastOf(path, rules, std::string(rules.Delimiters) + ".");
  if (last == std::string_view::npos || path[last] != '.') return {};
  return std::string(path.substr(last));
}

std::string ReferenceBareName(std::string_view path, const NameDelimiters& rules) {
  const std::size_t last = LastOf(path, rules, rules.Delimiters);
  return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const NameDelimiters posix{"/"};
  const NameDelimiters win32{"\\:", IsLeadByte};
  const NameDelimiters& rules = (data[0] & 1) == 0 ? posix : win32;
  const ExactText path(FuzzText(data + 1, size - 1));

  const std::string extension = ExtensionOf(path.View(), rules);
  const std::string bareName = BareNameOf(path.View(), rules);
  FUZZ_CHECK(extension == ReferenceExtension(path.View(), rules));
  FUZZ_CHECK(bareName == ReferenceBareName(path.View(), rules));
  FUZZ_CHECK(path.View().ends_with(extension) && path.View().ends_with(bareName));
  FUZZ_CHECK(extension.empty() || extension[0] == '.');

  for (const std::string_view newExtension : {".fxh", ".asc", ""}) {
    const std::string renamed = WithExtension(path.View(), newExtension, rules);
    FUZZ_CHECK(renamed == std::string(path.View().substr(0, path.Size - extension.size())) +
                              std::string(newExtension));
  }

  // The output name a conversion forms: no directory part, the new extension (for a bare
  // name that does not end inside a two-byte character).
  const std::string output = WithExtension(bareName, ".fxh", rules);
  const std::vector<std::size_t> starts = CharacterStarts(bareName, rules);
  const bool endsWhole = starts.empty() || rules.IsLeadByte == nullptr ||
                         !rules.IsLeadByte(static_cast<unsigned char>(bareName[starts.back()])) ||
                         starts.back() + 2 == bareName.size();
  if (endsWhole) {
    FUZZ_CHECK(BareNameOf(output, rules) == output);
    FUZZ_CHECK(ExtensionOf(output, rules) == ".fxh");
    FUZZ_CHECK(WithExtension(output, ".fxh", rules) == output);
  }
  return 0;
}
