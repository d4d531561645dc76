// The reader of short standard lines with the SSE2 instructions that every x86-64 processor
// has (StandardLineSse2Parts.h): one line after another. Built where the compiler targets SSE2
// (korpack/CMakeLists.txt).
#include <cstddef>

#include "StandardLineSse2Parts.h"
#include "StandardLines.h"
#include "StandardLinesReaders.h"
#include "Structs.h"

namespace kor {

const char* ParseShortStandardLinesSse2(const char* text, const char* last, unsigned char* records,
                                        std::size_t room, std::size_t& count) {
  std::size_t read = 0;
  const char* line = text;
  if (room != 0 && text <= last) {
    MinuteCacheSse2 cache;
    LineLayout layout;
    for (;;) {
      unsigned char* const bytes = records + read * kHistoryRecordSize;
      if (ReadSameLayoutLine(line, layout, bytes, cache)) {
        // Where the line ends is known before it is read: the next line waits for nothing.
        line += layout.LineFeed + 1;
      } else {
        const char* const lineFeed = ShortStandardLineFeed(line);
        if (!ReadShortStandardLineAndLayout(line, lineFeed, bytes, layout, cache)) break;
        line = lineFeed + 1;
      }
      if (++read == room || line > last) break;
    }
  }
  count = read;
  return line;
}

}  // namespace kor
