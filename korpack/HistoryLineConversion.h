// The lines of a history text into records, in order.
//
// Standard lines (StandardLines.h) are read by position straight from the reader's buffer while
// at least kStandardLineReach bytes stand after a line's start; every other line, and every
// line nearer the end of the bytes stored than that (standard or not), is taken whole from the
// reader and read by ParseStandardLine or the field rules. Both give the same record for a
// standard line, so which one reads a line makes no difference to the records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "Structs.h"
#include "TextLineSplitter.h"

namespace kor {

// Records converted and not yet written.
struct RecordBlock {
  // Room for `capacity` (at least 1) records.
  explicit RecordBlock(std::size_t capacity);
  // The records stand in `room`, lent for the block's whole life; an empty room gives room of
  // the block's own for one record.
  explicit RecordBlock(std::span<FileRecord> room);

  // Room for Capacity records in the record file's layout, made without a byte written: every
  // record is written before it is read, so what lent room held before counts for nothing.
  const std::unique_ptr<FileRecord[]> OwnRecords;  // empty while the records stand in lent room
  FileRecord* const Records;
  const std::size_t Capacity;
  std::size_t Count = 0;
  std::uint64_t Emptied = 0;  // records taken out of the block before those it holds

  // The block's bytes, record after record, for the readers that write them.
  unsigned char* Data() const { return reinterpret_cast<unsigned char*>(Records); }
};

// Takes the records out of the block: they were written or handed on.
inline void EmptyRecordBlock(RecordBlock& block) {
  block.Emptied += block.Count;
  block.Count = 0;
}

// Why ConvertHistoryLines returned.
enum class ConversionStep {
  BlockFull,   // the block has no room left: empty it and go on
  NeedsBytes,  // every line ended in the bytes stored is converted: store more
  InputEnded,  // the end of the data or a Ctrl-Z was reached; the line it closes comes next
  Ended,       // every line is converted
};

// Converts the lines that `reader` gives into records in `block` until one of the steps above.
// The first line that fails raises its EConvertError, with its 1-based Line() (every line
// before it gave one record) and Field(); the records of all the lines before it then stand in
// the block or were emptied from it before, and the failing line has left none.
ConversionStep ConvertHistoryLines(TextLineSplitter& reader, RecordBlock& block);

}  // namespace kor
