// The fast writing of many history lines, the line writer of HistoryTextWriter: each line as
// AppendHistoryLine (HistoryLineText.h) writes it, but from texts kept from the line before,
// in whole pieces that overwrite bytes past the line's end. Not installed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "HistoryLineText.h"
#include "MyTime.h"
#include "Structs.h"

namespace kor {

// How many bytes past the end of its last line AppendHistoryLines may write.
inline constexpr std::size_t kHistoryLineOverrun = 16;

// What the writing of many lines keeps from one line to the next: the settings, whether their
// times are fixed-width times (FixedWidthTimeText.h), the text of the last date written and,
// for fixed-width times, the text of the last date and minute ("DD/MM/YYYY HH:MM:").
struct HistoryLineCache {
  explicit HistoryLineCache(const TimeTextSettings& settings);

  const TimeTextSettings* Settings;
  bool FixedWidthTime;
  char Separator;
  int32_t Date = 0;
  char DateText[16] = {};  // the date text of Date and a space
  std::size_t DateLength = 0;
  int32_t PrefixDate = 0;
  uint32_t PrefixMinute = 0;  // minutes since midnight
  char Prefix[24] = {};       // the date text, a space, the hour and minute and separators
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
