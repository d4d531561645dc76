// The wildcard match of a directory search on a platform without one of its own.
#pragma once

#include <string_view>

namespace kor {

// True when `name` matches `pattern`: "*" matches any run of bytes (none included), "?" exactly
// one byte, and every other byte only itself, letter case significant. A leading dot needs no
// special match.
bool WildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace kor
