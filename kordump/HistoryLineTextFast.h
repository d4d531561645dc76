// The fast writing of many history lines, the line writer of HistoryTextWriter: each line as
// AppendHistoryLine (HistoryLineText.h) writes it, but from texts kept from the line before,
// in whole pieces that overwrite bytes past the line's end. Not installed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "FixedWidthTimeText.h"
#include "HistoryLineText.h"
#include "IntegerToTextFast.h"
#include "MyTime.h"
#include "Structs.h"

namespace kor {

// How many bytes past the end of its last line AppendHistoryLines may write.
inline constexpr std::size_t kHistoryLineOverrun = 16;

// What the writing of many lines keeps from one line to the next: the settings, whether their
// times are fixed-width times (FixedWidthTimeText.h), the text of the last date written and,
// for fixed-width times, the text of the last date and hour ("DD/MM/YYYY HH") and what turns
// the ':' of the minute and second table into the separator.
struct HistoryLineCache {
  explicit HistoryLineCache(const TimeTextSettings& settings);

  const TimeTextSettings* Settings;
  bool FixedWidthTime;
  char Separator;
  uint64_t Separators = 0;  // MinuteAndSecondSeparators of Separator
  // The tables the lines are written from, always these: the loop of many lines takes them from
  // here, where their addresses are not known while it is compiled, and keeps them in registers.
  const DigitTexts::NumberTexts* NumberTexts = &DigitTexts::kNumberTexts;
  const FixedWidthTimeTexts::MinuteAndSecondTexts* TimeTexts =
      &FixedWidthTimeTexts::kMinuteAndSecondTexts;
  int32_t Date = 0;
  char DateText[16] = {};  // the date text of Date and a space
  std::size_t DateLength = 0;
  int32_t PrefixDate = 0;
  uint32_t PrefixHour = 0;
  char Prefix[16] = {};  // the date text, a space and the hour's two digits
  std::size_t PrefixLength = 0;
};

// The lines of the `count` records whose bytes (the record file's layout) stand at `records`,
// one after another from `out`, each as AppendHistoryLine writes it under the settings of
// `cache`, with up to kHistoryLineOverrun bytes past the last one overwritten. `out` moves past
// each line as it is complete. A Seconds count outside the day raises the time conversion's
// EConvertError with Record() set to how many records' lines were written before it (its index
// among the `count`) and Field() to Seconds; `out` then stands after those lines. The room at
// `out` is the caller's: the longest line for each record, and the overrun.
void AppendHistoryLines(char*& out, const unsigned char* records, std::size_t count,
                        HistoryLineCache& cache);

}  // namespace kor
