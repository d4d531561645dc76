// The parsers of short standard lines that a build holds, and the one ParseShortStandardLines
// (StandardLines.h) uses: the widest the processor runs, chosen once, at its first call. All
// of them take the same lines and give the same records and the same stop. Not installed.
//
// Which readers a build holds is chosen by korpack/CMakeLists.txt: on x86 with the SSE2 and
// the AVX2 reader (where the compiler targets them) as well as the portable one, elsewhere the
// portable one alone.
#pragma once

#include <cstddef>
#include <span>

namespace kor {

// A parser of short standard lines, as ParseShortStandardLines.
using ShortStandardLinesFunction = const char* (*)(const char* text, const char* last,
                                                   unsigned char* records, std::size_t room,
                                                   std::size_t& count);

struct ShortStandardLinesParser {
  const char* Name;  // "avx2", "sse2" or "portable"
  ShortStandardLinesFunction Parse;
};

// The readers of this build that this processor runs, the widest first; the portable one is
// always the last.
std::span<const ShortStandardLinesParser> ShortStandardLinesParsers();

// For tests only, which compare the readers through the whole conversion: makes `reader`
// the one ParseShortStandardLines uses from now on. The programs never call it.
void UseShortStandardLinesParser(const ShortStandardLinesParser& reader);

// Each reader by itself, where the build holds it (ShortStandardLinesParsers gives only those
// this processor runs). The portable one is ParseShortStandardLinesPortable (StandardLines.h).
const char* ParseShortStandardLinesSse2(const char* text, const char* last, unsigned char* records,
                                        std::size_t room, std::size_t& count);
const char* ParseShortStandardLinesAvx2(const char* text, const char* last, unsigned char* records,
                                        std::size_t room, std::size_t& count);

}  // namespace kor
