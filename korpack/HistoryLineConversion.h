// The lines of a history text file into records, in order.
//
// Standard lines (StandardLines.h) are read by position straight from the reader's buffer;
// every other line is taken whole from the reader and read by the field rules. Both give the
// same record for a standard line, so which one reads a line makes no difference to the records.
#pragma once

#include <cstddef>
#include <memory>

#include "TextLineReader.h"

namespace kor {

// Records converted and not yet handed on, and where they go when the block is full: each kind
// of block hands its records on in its own way.
class RecordBlock {
 public:
  // Room for `capacity` (at least 1) records.
  explicit RecordBlock(std::size_t capacity);
  virtual ~RecordBlock() = default;

  // Takes the block's Count records and sets Count to 0; may raise.
  virtual void HandOn() = 0;

  const std::unique_ptr<unsigned char[]> Data;  // Capacity records of 16 bytes
  const std::size_t Capacity;
  std::size_t Count = 0;
};

// Converts every line that `reader` gives into a record in `block`, handing on the block each
// time it fills. The first line that fails raises its EConvertError; the records of all the
// lines before it have then been handed on or stand in the block, and the failing line has left
// none.
void ConvertHistoryLines(TextLineReader& reader, RecordBlock& block);

}  // namespace kor
