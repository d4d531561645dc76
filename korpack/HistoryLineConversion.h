// The lines of a history text file into records, in order.
//
// Standard lines are read by position straight from the reader's buffer; every other line is
// taken whole from the reader and read by the field rules. Both give the same record for a
// standard line, so which one reads a line makes no difference to the records.
#pragma once

#include <cstddef>

#include "TextLineReader.h"

// Records converted and not yet handed on, and where they go when the block is full.
struct RecordBlock {
  unsigned char* Data = nullptr;  // room for Capacity records of 16 bytes
  std::size_t Capacity = 0;
  std::size_t Count = 0;
  // Takes the block's Count records and sets Count to 0; may raise.
  void (*HandOn)(void* context, RecordBlock& block) = nullptr;
  void* Context = nullptr;
};

// Converts every line that `reader` gives into a record in `block`, handing on each block as it
// fills. The first line that fails raises its EConvertError; the records of all the lines before
// it have then been handed on or stand in the block, and the failing line has left none.
void ConvertHistoryLines(TextLineReader& reader, RecordBlock& block);
