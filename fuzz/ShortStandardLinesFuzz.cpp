// Every parser of short standard lines that this machine runs (StandardLinesParsers.h) against
// the portable one, over any bytes. The bytes end the buffer at every place in turn, each
// buffer a heap block of exactly its size, its last line start allowed kStandardLineReach
// bytes before its end, so that a read beyond the reach is caught by the address sanitizer:
// every reader stops at the same place with the same count and the same records, whatever
// room for records it has (a heap block of exactly that room). Then the whole conversion of
// the bytes, each reader in use in turn, gives the same records and the same failure.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "MemoryTextSource.h"
#include "StandardLines.h"
#include "StandardLinesParsers.h"

using namespace kor;

namespace {

// The most bytes the buffers of every end are cut from: the cuts cost the square of the size.
constexpr std::size_t kMostCutBytes = 1024;

struct Reading {
  std::ptrdiff_t Stop = 0;
  std::size_t Count = 0;
  std::vector<unsigned char> Records;
  friend bool operator==(const Reading&, const Reading&) = default;
};

Reading Read(ShortStandardLinesFunction parse, const ExactText& text, std::size_t room) {
  Reading reading;
  const auto records = std::make_unique<unsigned char[]>(room * kHistoryRecordSize);
  const char* stop = parse(text.Bytes, text.Bytes + text.Size - kStandardLineReach, records.get(),
                           room, reading.Count);
  FUZZ_CHECK(reading.Count <= room);
  reading.Stop = stop - text.Bytes;
  reading.Records.assign(records.get(), records.get() + reading.Count * kHistoryRecordSize);
  return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = FuzzText(data, size);
  const auto readers = ShortStandardLinesParsers();
  FUZZ_CHECK(!readers.empty() && readers.back().Parse == ParseShortStandardLinesPortable);

  const std::size_t cutBytes = std::min(bytes.size(), kMostCutBytes);
  for (std::size_t end = kStandardLineReach; end <= cutBytes; ++end) {
    const ExactText text(bytes.substr(0, end));
    // Room for a few records, which ends runs at every place of a group, and for all.
    for (const std::size_t room : {1 + end % 11, end}) {
      const Reading expected = Read(ParseShortStandardLinesPortable, text, room);
      for (const ShortStandardLinesParser& reader : readers) {
        FUZZ_CHECK(Read(reader.Parse, text, room) == expected);
      }
    }
  }

  UseShortStandardLinesParser(readers.back());
  const TextConversion expected = ConvertTextInPieces(bytes, bytes.size() + 1, 1 << 16, 4096);
  for (const ShortStandardLinesParser& reader : readers) {
    UseShortStandardLinesParser(reader);
    FUZZ_CHECK(ConvertTextInPieces(bytes, bytes.size() + 1, 1 << 16, 4096) == expected);
    FUZZ_CHECK(ConvertTextInPieces(bytes, 61, 1 << 16, 5) == expected);
  }
  UseShortStandardLinesParser(readers.front());
  return 0;
}
