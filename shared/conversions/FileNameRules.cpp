/*
 * Finds a path's extension and bare name by a forward scan for the last delimiter or dot, skipping
 * the second byte of each two-byte character. It builds the name with a new extension from these;
 * the short forms pass the platform's delimiters.
 */
#include "FileNameRules.h"

#include "Platform.h"

namespace kor {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

// Position of the last character of `path` that is a delimiter (or, with `withDot`, a dot),
// stepping over the second bytes of two-byte characters.
std::size_t LastDelimiter(std::string_view path, const NameDelimiters& delimiters, bool withDot) {
  std::size_t last = kNone;
  for (std::size_t pos = 0; pos < path.size(); ++pos) {
    const auto c = static_cast<unsigned char>(path[pos]);
    // The byte after a lead byte is stepped over unchecked, so it never counts as a delimiter or
    // dot. A lead byte at the end steps past the end and stops the loop.
    if (delimiters.IsLeadByte != nullptr && delimiters.IsLeadByte(c)) {
      ++pos;
      continue;
    }
    if ((withDot && c == '.') || delimiters.Delimiters.find(static_cast<char>(c)) != kNone) {
      last = pos;
    }
  }
  return last;
}

}  // namespace

std::string ExtensionOf(std::string_view path, const NameDelimiters& delimiters) {
  const std::size_t last = LastDelimiter(path, delimiters, true);
  // Only a dot after every delimiter makes an extension: in "old.set\audusd" the backslash comes
  // last, so the extension is empty.
  if (last == kNone || path[last] != '.') return {};
  return std::string(path.substr(last));
}

std::string BareNameOf(std::string_view path, const NameDelimiters& delimiters) {
  const std::size_t last = LastDelimiter(path, delimiters, false);
  return std::string(last == kNone ? path : path.substr(last + 1));
}

std::string WithExtension(std::string_view path, std::string_view extension,
                          const NameDelimiters& delimiters) {
  const std::string current = ExtensionOf(path, delimiters);
  // The current extension is cut off before appending: "a.b.asc" loses ".asc" and becomes
  // "a.b.fxh". With no extension, the new one is simply appended.
  std::string result(path.substr(0, path.size() - current.size()));
  result += extension;
  return result;
}

std::string ExtensionOf(std::string_view path) {
  return ExtensionOf(path, PlatformNameDelimiters());
}

std::string BareNameOf(std::string_view path) { return BareNameOf(path, PlatformNameDelimiters()); }

std::string WithExtension(std::string_view path, std::string_view extension) {
  return WithExtension(path, extension, PlatformNameDelimiters());
}

}  // namespace kor
