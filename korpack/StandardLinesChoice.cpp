// ParseShortStandardLines: the first of ShortStandardLinesParsers, asked for once.
#include <atomic>
#include <cstddef>

#include "StandardLines.h"
#include "StandardLinesParsers.h"

namespace kor {

namespace {

// The reader in use. An atomic, so that conversions on several threads may share it; reading
// it costs what reading a pointer costs.
std::atomic<ShortStandardLinesFunction>& ReaderInUse() {
  static std::atomic<ShortStandardLinesFunction> reader{ShortStandardLinesParsers().front().Parse};
  return reader;
}

}  // namespace

const char* ParseShortStandardLines(const char* text, const char* last, unsigned char* records,
                                    std::size_t room, std::size_t& count) {
  return ReaderInUse().load(std::memory_order_relaxed)(text, last, records, room, count);
}

void UseShortStandardLinesParser(const ShortStandardLinesParser& reader) {
  ReaderInUse().store(reader.Parse, std::memory_order_relaxed);
}

}  // namespace kor
