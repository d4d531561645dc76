// Records into history text, block by block, through a HistoryTextWriter: the one loop of that
// direction, shared by kordump's conversion, HistoryTextWriter::Write and the Python module.
// Each turn is a read of the next records, their lines through the writer, and the write of
// those lines. Not installed.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string_view>

#include "HistoryTextWriter.h"
#include "StopCheck.h"
#include "Structs.h"

namespace kor {

// Gives the bytes of the next records in the record file's layout (Structs.h), at most `most`
// (at least 1) whole records and never part of one, valid until the next call; empty at the
// end of the records.
using ReadRecordBytes = std::function<std::span<const unsigned char>(std::size_t most)>;

// Takes complete lines on to where they go.
using HandOnLines = std::function<void(std::string_view lines)>;

// Reads the records with `read` one block at a time, appends their lines to the text of
// `writer` and hands them to `handOn`, which empties the text; without `handOn`, the lines stay
// in the text. The lines of a block are handed on before the next read, since a read of a pipe
// may wait. A stop is looked at before and after each read (RunStopped): `stop`'s, or the
// program's stop requests where it is null. A Seconds count
// outside the day raises its EConvertError with Record() set to its index among all the records
// read, after the complete lines before it were handed on.
void WriteHistoryTextBlocks(HistoryTextWriter& writer, const ReadRecordBytes& read,
                            const HandOnLines& handOn, StopCheck* stop = nullptr);

// The room that holds the lines of one block of records where no line is longer than 64 bytes
// (as under settings of ordinary designators), with what the line writer may overwrite past the
// last line's end: the room a run lends to the writer of each of its conversions.
inline constexpr std::size_t kOrdinaryBlockText = kRecordsPerBlock * 64 + 64;

// The writer's side of the loop, defined with the writer.
struct HistoryTextBlocks {
  // The most records of one block: kRecordsPerBlock, fewer where the lines are long, so that
  // the room made for one block's lines stays small whatever the designators' length.
  static std::size_t MostRecords(const HistoryTextWriter& writer);

  // Lends the writer `room` for its text, for the writer's whole life: it writes each byte
  // before it reads it, and makes room of its own only for more than `room` holds.
  static void LendRoom(HistoryTextWriter& writer, std::span<char> room);

  // Makes room in the writer for the lines of `records` records after its text.
  static void Reserve(HistoryTextWriter& writer, std::size_t records);

  // Appends the lines of the whole records of `bytes`, at most MostRecords, to the writer's
  // text. A Seconds count outside the day raises EConvertError with Record() its index among
  // them; the text then ends with exactly the complete lines before it.
  static void Append(HistoryTextWriter& writer, std::span<const unsigned char> bytes);
};

}  // namespace kor
