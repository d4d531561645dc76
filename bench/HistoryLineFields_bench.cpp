// One history line into one record: the fast reader of standard lines and the field rules,
// each over the same lines.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "HistoryLineFields.h"
#include "StandardLines.h"

using namespace kor;

namespace {

// Standard lines as a tick history holds them, CR LF stripped to the CR the reader leaves.
const std::vector<std::string>& StandardLines() {
  static const std::vector<std::string> lines = {
      "18/08/2009 14:05:09 8712 8715\r",   "18/08/2009 14:05:11 8713 8716\r",
      "18/08/2009 14:05:17 98031 98034\r", "19/08/2009 00:00:02 9999 10002\r",
      "31/12/2010 23:59:59 -12 7\r",       "01/01/2011 09:30:00 123456789 123456790\r"};
  return lines;
}

void StandardLineFastReader(benchmark::State& state) {
  const auto& lines = StandardLines();
  HistoryRecord record;
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParseStandardLine(lines[next], record));
    benchmark::DoNotOptimize(record);
    if (++next == lines.size()) next = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(StandardLineFastReader);

// Standard lines one after another in a buffer, as the reader holds them, each read straight
// from the buffer; `range(0)` is the buffer's size in bytes.
void StandardLinesInBuffer(benchmark::State& state) {
  std::string text;
  const auto size = static_cast<std::size_t>(state.range(0));
  for (std::size_t i = 0; text.size() < size; ++i) {
    const std::string& line = StandardLines()[i % 4];
    text.append(line).append("\n");
  }
  text.append(kStandardLineReach, '\n');
  const char* const last = text.data() + size;
  HistoryRecord record;
  std::int64_t lines = 0;
  for (auto _ : state) {
    const char* line = text.data();
    while (line < last) {
      line = ParseStandardLineAt(line, record);
      benchmark::DoNotOptimize(record);
      ++lines;
    }
  }
  state.SetItemsProcessed(lines);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(size));
}
BENCHMARK(StandardLinesInBuffer)->Arg(16 << 10)->Arg(1 << 20)->Arg(64 << 20);

using ShortStandardLinesParser = const char* (*)(const char*, const char*, unsigned char*,
                                                 std::size_t, std::size_t&);

// At least `size` bytes of ticks as a history holds them: one date, times a few seconds apart,
// values in a random walk with a fixed spread, CR LF.
std::string TickText(std::size_t size) {
  std::string text;
  std::uint32_t random = 20090818;
  std::uint32_t seconds = 50709;
  std::int32_t bid = 8712;
  char line[64];
  while (text.size() < size) {
    random = random * 1664525u + 1013904223u;
    seconds = (seconds + (random >> 28)) % 86400;
    bid += static_cast<std::int32_t>(random >> 29 & 3) - 1 - (bid > 9900) + (bid < 8000);
    const int length = std::snprintf(line, sizeof line, "18/08/2009 %02u:%02u:%02u %d %d\r\n",
                                     seconds / 3600, seconds / 60 % 60, seconds % 60, bid, bid + 3);
    text.append(line, static_cast<std::size_t>(length));
  }
  return text;
}

// Ticks, short standard lines and mostly same-layout lines, read by the loop the conversion
// runs over its read buffer (`parse`: the one the conversion uses, or the portable one).
void ShortStandardLinesInBuffer(benchmark::State& state, ShortStandardLinesParser parse) {
  const auto size = static_cast<std::size_t>(state.range(0));
  std::string text = TickText(size);
  const std::size_t lineCount =
      static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  text.append(kStandardLineReach, '\n');
  std::vector<unsigned char> records(lineCount * kHistoryRecordSize);
  const char* const last = text.data() + size - 1;
  std::int64_t lines = 0;
  for (auto _ : state) {
    std::size_t count = 0;
    benchmark::DoNotOptimize(parse(text.data(), last, records.data(), lineCount, count));
    benchmark::ClobberMemory();
    lines += static_cast<std::int64_t>(count);
  }
  state.SetItemsProcessed(lines);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(size));
}
BENCHMARK_CAPTURE(ShortStandardLinesInBuffer, used, ParseShortStandardLines)
    ->Arg(16 << 10)
    ->Arg(1 << 20);
BENCHMARK_CAPTURE(ShortStandardLinesInBuffer, portable, ParseShortStandardLinesPortable)
    ->Arg(16 << 10)
    ->Arg(1 << 20);

void StandardLineFieldRules(benchmark::State& state) {
  std::vector<std::string> lines;
  for (const std::string& line : StandardLines()) lines.push_back(line.substr(0, line.size() - 1));
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParseHistoryLine(lines[next]));
    if (++next == lines.size()) next = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(StandardLineFieldRules);

// Lines of no standard shape that still convert: the field rules alone read them.
void StrayLineFieldRules(benchmark::State& state) {
  const std::string_view lines[] = {
      "18.08.2009 14.05.09 8712 8715", "18/08/2009 14:05:09.250 8712 8715",
      "18/08/2009 14:05:09 8712   8715 \t ", "18/08/2009 14:05:09 $1F +7"};
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParseHistoryLine(lines[next]));
    next = (next + 1) % 4;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(StrayLineFieldRules);

}  // namespace
