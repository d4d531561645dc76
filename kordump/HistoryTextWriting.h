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

// The writer's side of the loop, defined with the writer.
struct HistoryTextBlocks {
  // The most records of one block: kRecordsPerBlock, fewer where the lines are long, so that
  // the room made for one block's lines stays small whatever the designators' length.
  static std::size_t MostRecords(const HistoryTextWriter& writer);

  // Makes room in the writer for the lines of `records` records after its text.
  static void Reserve(HistoryTextWriter& writer, std::size_t records);

  // Appends the lines of the whole records of `bytes`, at most MostRecords, to the writer's
  // text. A Seconds count outside the day raises EConvertError with Record() its index among
  // them; the text then ends with exactly the complete lines before it.
  static void Append(HistoryTextWriter& writer, std::span<const unsigned char> bytes);
};

}  // namespace kor
