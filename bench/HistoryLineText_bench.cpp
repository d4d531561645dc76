// One record into one history line: by the fast writer with fixed-width times and under a
// 12-hour locale format, one call a line with the cache kept from line to line, and by the
// plain writer on its own; and a block of records as the conversion writes it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "HistoryLineText.h"
#include "HistoryLineTextFast.h"
#include "MyTime.h"
#include "Structs.h"

using namespace kor;

namespace {

const std::vector<HistoryRecord>& Records() {
  static const std::vector<HistoryRecord> records = {
      {20090818, 50709, 8712, 8715},   {20090818, 50711, 8713, 8716},
      {20090818, 50717, 98031, 98034}, {20090819, 2, 9999, 10002},
      {20101231, 86399, -12, 7},       {20110101, 34200, 123456789, 123456790}};
  return records;
}

void FormatLines(benchmark::State& state, const TimeTextSettings& settings) {
  const auto& records = Records();
  std::vector<unsigned char> bytes(records.size() * kHistoryRecordSize);
  for (std::size_t i = 0; i < records.size(); ++i) {
    EncodeHistoryRecord(records[i], bytes.data() + i * kHistoryRecordSize);
  }
  HistoryLineCache cache(settings);
  char line[128 + kHistoryLineOverrun];
  std::size_t next = 0;
  for (auto _ : state) {
    char* out = line;
    AppendHistoryLines(out, bytes.data() + next * kHistoryRecordSize, 1, cache);
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
    if (++next == records.size()) next = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

void FixedWidthTime(benchmark::State& state) {
  TimeTextSettings settings;
  settings.Clock24 = true;
  settings.LeadingZero = true;
  FormatLines(state, settings);
}
BENCHMARK(FixedWidthTime);

void TwelveHourClock(benchmark::State& state) {
  TimeTextSettings settings;
  settings.AmDesignator = "AM";
  settings.PmDesignator = "PM";
  FormatLines(state, settings);
}
BENCHMARK(TwelveHourClock);

// A block of records as kordump hands them over from one read, through AppendHistoryLines with
// fixed-width times: the conversion's own loop. Times `step` seconds apart or, for 0, a few
// seconds apart (about ten lines a minute); values of four digits from `base` or, from 12,345,678,
// of eight.
void FixedWidthTimeBlock(benchmark::State& state, int32_t step, int32_t base) {
  constexpr std::size_t kRecords = 4096;
  std::vector<unsigned char> bytes(kRecords * kHistoryRecordSize);
  int32_t seconds = 0;
  for (std::size_t i = 0; i < kRecords; ++i) {
    seconds += step != 0 ? step : 2 + static_cast<int32_t>(i * 7 % 9);
    const auto value = static_cast<int32_t>(base + i * 13 % 50);
    EncodeHistoryRecord({20090818, seconds % 86400, value, value + 4},
                        bytes.data() + i * kHistoryRecordSize);
  }
  TimeTextSettings settings;
  settings.Clock24 = true;
  settings.LeadingZero = true;
  HistoryLineCache cache(settings);
  std::vector<char> text(kRecords * LongestHistoryLine(settings) + kHistoryLineOverrun);
  for (auto _ : state) {
    char* out = text.data();
    AppendHistoryLines(out, bytes.data(), kRecords, cache);
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kRecords));
}
BENCHMARK_CAPTURE(FixedWidthTimeBlock, ticks, 0, 9000);
BENCHMARK_CAPTURE(FixedWidthTimeBlock, one_line_a_minute, 60, 9000);
BENCHMARK_CAPTURE(FixedWidthTimeBlock, eight_digits, 0, 12345678);

// One line on its own, with no date text kept from the line before.
void SingleLine(benchmark::State& state) {
  TimeTextSettings settings;
  settings.Clock24 = true;
  settings.LeadingZero = true;
  const auto& records = Records();
  char line[128];
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(AppendHistoryLine(line, records[next], settings));
    benchmark::ClobberMemory();
    if (++next == records.size()) next = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SingleLine);

}  // namespace
