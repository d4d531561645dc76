// One history line into one record: the fast path for the standard shape and the general
// field rules, each over the same lines.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "HistoryLineFields.h"

namespace {

// Standard lines as a tick history holds them, CR LF stripped to the CR the reader leaves.
const std::vector<std::string>& StandardLines() {
  static const std::vector<std::string> lines = {
      "18/08/2009 14:05:09 8712 8715\r",   "18/08/2009 14:05:11 8713 8716\r",
      "18/08/2009 14:05:17 98031 98034\r", "19/08/2009 00:00:02 9999 10002\r",
      "31/12/2010 23:59:59 -12 7\r",       "01/01/2011 09:30:00 123456789 123456790\r"};
  return lines;
}

void StandardLineFastPath(benchmark::State& state) {
  const auto& lines = StandardLines();
  HistoryRecord record;
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParseStandardHistoryLine(lines[next], record));
    benchmark::DoNotOptimize(record);
    if (++next == lines.size()) next = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(StandardLineFastPath);

void StandardLineGeneralRules(benchmark::State& state) {
  std::vector<std::string> lines;
  for (const std::string& line : StandardLines()) lines.push_back(line.substr(0, line.size() - 1));
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParseHistoryLine(lines[next]));
    if (++next == lines.size()) next = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(StandardLineGeneralRules);

// Lines off the standard shape that still convert: the general rules alone read them.
void StrayLineGeneralRules(benchmark::State& state) {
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
BENCHMARK(StrayLineGeneralRules);

}  // namespace
