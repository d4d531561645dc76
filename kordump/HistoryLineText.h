// One record as one line of a history text file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "MyTime.h"
#include "Structs.h"

// The longest line (CR LF included) that FormatHistoryLine writes under `settings`.
std::size_t LongestHistoryLine(const TimeTextSettings& settings);

// Writes the record's line at `out`: the date text of Date, the time text of Seconds in the
// long time format of `settings`, Value1 and Value2 in decimal, joined by single spaces and
// ended by CR LF. Gives the end. A Seconds count outside a day raises EConvertError; the
// bytes at `out` then belong to no line.
char* FormatHistoryLine(char* out, const HistoryRecord& record, const TimeTextSettings& settings);

// What the writing of many lines keeps from one line to the next: the settings, whether their
// times have the fixed shape, the text of the last date written and, under the fixed shape,
// the text of the last date and minute ("DD/MM/YYYY HH:MM:").
struct HistoryLineFormat {
  const TimeTextSettings* Settings = nullptr;
  bool FixedTime = false;
  char Separator = ':';
  int32_t Date = 0;
  char DateText[16] = {};  // the date text of Date and a space
  std::size_t DateLength = 0;
  int32_t PrefixDate = 0;
  uint32_t PrefixMinute = 0;  // minutes since midnight
  char Prefix[24] = {};       // the date text, a space, the hour and minute and separators
  std::size_t PrefixLength = 0;
};

void StartHistoryLineFormat(HistoryLineFormat& format, const TimeTextSettings& settings);

// How many bytes past the end it gives FormatHistoryLine may write with a HistoryLineFormat.
inline constexpr std::size_t kHistoryLineOverrun = 16;

// FormatHistoryLine under the settings of `format`: the same line, written faster, with up to
// kHistoryLineOverrun bytes past its end overwritten.
char* FormatHistoryLine(char* out, const HistoryRecord& record, HistoryLineFormat& format);

// The lines of the `count` records whose bytes stand at `records`, one after another from
// `out`, each as FormatHistoryLine writes it; `out` moves past each line as it is complete,
// so that where a time is refused it stands after the lines before. The room at `out` is the
// caller's: the longest line and the overrun for each.
void FormatHistoryLines(char*& out, const unsigned char* records, std::size_t count,
                        HistoryLineFormat& format);
