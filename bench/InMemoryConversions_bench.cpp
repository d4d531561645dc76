// The in-memory parser and writer of history text on a whole text held in memory, timed by
// the process's own user CPU time, for comparison with korpack and kordump on the same text:
//
//   in_memory_conversions TEXT_FILE [PIECE_BYTES [drop]]
//
// reads TEXT_FILE into memory, then reads it into records with HistoryTextParser (fed in
// pieces of PIECE_BYTES, 256 KiB by default) and writes the records back as text with
// HistoryTextWriter under the round-trip settings; prints each one's user time. With "drop",
// the records are not kept (only the writer then has nothing to write): the reader's own cost,
// as korpack's user time has no copy of the records into a growing array. Exits with 1 when
// the text written is not the text read. ReadRecords and WriteText are separate functions, so
// that callgrind can count each alone (--toggle-collect=ReadRecords).
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "HistoryTextParser.h"
#include "HistoryTextWriter.h"
#include "MyTime.h"

namespace {

double UserSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec) / 1e6;
}

// The records of `text`, fed in pieces of `piece` bytes; kept in `records` unless `drop`.
[[gnu::noinline]] std::size_t ReadRecords(std::string_view text, std::size_t piece, bool drop,
                                          std::vector<kor::HistoryRecord>& records) {
  kor::HistoryTextParser reader;
  std::size_t count = 0;
  const auto take = [&] {
    for (auto block = reader.Next(); !block.empty(); block = reader.Next()) {
      count += block.size();
      if (!drop) records.insert(records.end(), block.begin(), block.end());
    }
  };
  for (std::size_t at = 0; at < text.size(); at += piece) {
    reader.Feed(text.substr(at, piece));
    take();
  }
  reader.Finish();
  take();
  return count;
}

[[gnu::noinline]] std::size_t WriteText(const std::vector<kor::HistoryRecord>& records,
                                        kor::HistoryTextWriter& writer) {
  writer.Write(records);
  return writer.Text().size();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: in_memory_conversions TEXT_FILE [PIECE_BYTES [drop]]\n");
    return 2;
  }
  const std::size_t piece = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 256 << 10;
  const bool drop = argc > 3 && std::strcmp(argv[3], "drop") == 0;
  std::ifstream input(argv[1], std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());

  std::vector<kor::HistoryRecord> records;
  if (!drop) records.reserve(text.size() / 28);
  double start = UserSeconds();
  const std::size_t count = ReadRecords(text, piece == 0 ? 256 << 10 : piece, drop, records);
  const double readSeconds = UserSeconds() - start;

  kor::HistoryTextWriter writer(kor::kRoundTripTimeTextSettings);
  start = UserSeconds();
  const std::size_t written = WriteText(records, writer);
  const double writeSeconds = UserSeconds() - start;

  std::printf("%zu lines, %zu bytes\nread:  %.3f s user\nwrite: %.3f s user (%zu bytes)\n", count,
              text.size(), readSeconds, writeSeconds, written);
  return drop || writer.Text() == text ? 0 : 1;
}
