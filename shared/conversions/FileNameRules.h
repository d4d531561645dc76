// The file-name rules: a path's extension, its bare name, and the name with another extension.
//
// Which characters end a directory part is the platform's: "/" on POSIX; "\" and ":" on
// Windows, where the second byte of a double-byte character never counts as one. The rules
// take the delimiters (NameDelimiters, Platform.h) explicitly; the short forms use the
// platform's.
#pragma once

#include <string>
#include <string_view>

#include "Platform.h"

namespace kor {

// From the last dot or delimiter of `path`: the text from there when it is a dot, else empty.
std::string ExtensionOf(std::string_view path, const NameDelimiters& delimiters);
// The text after the last delimiter; the whole path when it holds none.
std::string BareNameOf(std::string_view path, const NameDelimiters& delimiters);
// The path with its extension replaced by `extension`, or `extension` appended.
std::string WithExtension(std::string_view path, std::string_view extension,
                          const NameDelimiters& delimiters);

std::string ExtensionOf(std::string_view path);
std::string BareNameOf(std::string_view path);
std::string WithExtension(std::string_view path, std::string_view extension);

}  // namespace kor
