// The integer text conversion in both directions, over texts of the sizes history files hold.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "IntegerToText.h"
#include "TextToInteger.h"

using namespace kor;

namespace {

// Decimal texts that the parsing benchmark cycles through. Their lengths run from one digit ("7",
// "0") up to the 32-bit limits, with two negative values.
const std::vector<std::string>& ValueTexts() {
  static const std::vector<std::string> texts = {"8712",        "8715",      "98031", "7",
                                                 "-12",         "123456789", "0",     "2147483647",
                                                 "-2147483648", "64000",     "1520",  "99999"};
  return texts;
}

// Each iteration parses the next text and wraps back to the first after the last, so successive
// calls see texts of different lengths.
void TextToIntegerDecimal(benchmark::State& state) {
  const auto& texts = ValueTexts();
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(TextToInteger(texts[next]));
    if (++next == texts.size()) next = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(TextToIntegerDecimal);

void TextToIntegerHexadecimal(benchmark::State& state) {
  // The four texts cover the prefixes "$", "0x" and "X", and one of them carries a minus sign.
  const std::string_view texts[] = {"$1F", "0xFFFFFFFF", "-$10", "X80000000"};
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(TextToInteger(texts[next]));
    next = (next + 1) % 4;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(TextToIntegerHexadecimal);

void AppendIntegerTextValues(benchmark::State& state) {
  const int32_t values[] = {8712, 8715, 98031, 7, -12, 123456789, 0, 2147483647, INT32_MIN, 64000};
  // At 16 bytes, the buffer holds the longest text here: INT32_MIN is a minus sign plus ten
  // digits.
  char out[16];
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(AppendIntegerText(out, values[next]));
    // ClobberMemory makes the bytes written to `out` count as used, not just the returned pointer.
    benchmark::ClobberMemory();
    if (++next == std::size(values)) next = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(AppendIntegerTextValues);

void IntegerToTextValues(benchmark::State& state) {
  int32_t value = 8712;
  for (auto _ : state) {
    benchmark::DoNotOptimize(IntegerToText(value));
    value = value * 7 + 13;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(IntegerToTextValues);

}  // namespace
