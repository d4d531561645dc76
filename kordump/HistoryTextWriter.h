// Writing records as history text in memory: the writer through which kordump writes a
// history text file, line by line as kordump writes them.
//
// Each line: the date text of Date (DD/MM/YYYY), the time text of Seconds in the long time
// format of the settings, Value1 and Value2 in decimal, joined by single spaces and ended by
// CR LF. kRoundTripTimeTextSettings (MyTime.h) give lines that korpack and HistoryTextParser
// read back into the same records; UserLocaleTimeTextSettings give kordump's.
//
//   kor::HistoryTextWriter writer(kor::kRoundTripTimeTextSettings);
//   writer.Write(records);
//   std::string_view text = writer.Text();
//
// A writer keeps a copy of its settings and reads no global state: each thread may use a
// writer of its own; one writer must not be used by two threads at once.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "MyTime.h"
#include "Structs.h"

namespace kor {

class HistoryTextWriter {
 public:
  // Checks the settings first (CheckTimeTextSettings: a separator longer than one character
  // is refused). Designators may be of any length.
  explicit HistoryTextWriter(const TimeTextSettings& settings);
  ~HistoryTextWriter();
  HistoryTextWriter(HistoryTextWriter&&) noexcept;
  HistoryTextWriter& operator=(HistoryTextWriter&&) noexcept;

  // Appends the lines of `records` to the text. A Seconds count outside 0 to 86399 raises
  // EConvertError "Invalid argument to time encode" with Record() set to its 0-based index in
  // `records` and Field() to Seconds; the text then ends with exactly the complete lines of the
  // records before it.
  void Write(std::span<const HistoryRecord> records);

  // The lines written so far; valid until the next Write, Clear or Take.
  std::string_view Text() const;

  // Empties the text, keeping the room it had.
  void Clear();

  // Hands over the text and empties the writer.
  std::string Take();

  const TimeTextSettings& Settings() const;

  struct State;

 private:
  // The conversion's loop inside the library (HistoryTextWriting.h) writes blocks of records
  // through the state.
  friend struct HistoryTextBlocks;

  std::unique_ptr<State> state_;
};

// The lines of `records` under `settings`, as HistoryTextWriter writes them.
std::string WriteHistoryText(std::span<const HistoryRecord> records,
                             const TimeTextSettings& settings);

}  // namespace kor
