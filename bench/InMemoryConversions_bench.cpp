// The in-memory reader and writer of history text on a whole text held in memory, timed by
// the process's own user CPU time, for comparison with korpack and kordump on the same text:
//
//   in_memory_conversions TEXT_FILE [PIECE_BYTES]
//
// reads TEXT_FILE into memory, then reads it into records with HistoryTextReader (fed in
// pieces of PIECE_BYTES, 256 KiB by default) and writes the records back as text with
// HistoryTextWriter under the round-trip settings; prints each one's user time.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "HistoryTextReader.h"
#include "HistoryTextWriter.h"
#include "MyTime.h"

namespace {

double UserSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: in_memory_conversions TEXT_FILE [PIECE_BYTES]\n");
    return 2;
  }
  const std::size_t piece = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 256 << 10;
  std::ifstream input(argv[1], std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());

  std::vector<kor::HistoryRecord> records;
  records.reserve(text.size() / 28);
  const bool keep = std::getenv("KOR_DROP") == nullptr;
  long long sum = 0;
  double start = UserSeconds();
  kor::HistoryTextReader reader;
  const std::string_view all(text);
  for (std::size_t at = 0; at < all.size(); at += piece) {
    reader.Feed(all.substr(at, piece));
    for (auto block = reader.Next(); !block.empty(); block = reader.Next()) {
      if (keep)
        records.insert(records.end(), block.begin(), block.end());
      else
        sum += block.back().Value1;
    }
  }
  reader.Finish();
  for (auto block = reader.Next(); !block.empty(); block = reader.Next()) {
    records.insert(records.end(), block.begin(), block.end());
  }
  const double readSeconds = UserSeconds() - start;

  start = UserSeconds();
  kor::HistoryTextWriter writer(kor::kRoundTripTimeTextSettings);
  writer.Write(records);
  const double writeSeconds = UserSeconds() - start;

  std::printf("sum %lld\n", sum);
  std::printf("%zu lines, %zu bytes\nread:  %.3f s user\nwrite: %.3f s user (%zu bytes)\n",
              records.size(), text.size(), readSeconds, writeSeconds, writer.Text().size());
  return writer.Text() == text ? 0 : 1;
}
