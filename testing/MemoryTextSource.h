// A text held in memory, handed to korpack's line reader at most `step` bytes at a time, so
// that line ends, CR LF pairs and Ctrl-Z fall on every side of a buffer boundary.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ConverterErrors.h"
#include "HistoryLineConversion.h"
#include "Structs.h"
#include "TextLineSplitter.h"

namespace kor {

class MemoryTextSource {
 public:
  MemoryTextSource(std::string_view text, std::size_t step) : text_(text), step_(step) {}

  // Stores the next bytes in the reader's room, none at the end of the text.
  void StoreInto(TextLineSplitter& reader) {
    const std::span<char> room = TextRoom(reader);
    const std::size_t count = std::min({room.size(), step_, text_.size() - position_});
    if (count != 0) std::memcpy(room.data(), text_.data() + position_, count);
    position_ += count;
    TextStored(reader, count);
  }

 private:
  std::string_view text_;
  std::size_t step_;
  std::size_t position_ = 0;
};

// The next line of the text, its bytes stored as the reader asks for them; InputEnded and
// Ended as ReadRawLine gives them.
inline TextLineStep ReadRawLineFrom(MemoryTextSource& source, TextLineSplitter& reader,
                                    std::string_view& raw) {
  for (;;) {
    const TextLineStep step = ReadRawLine(reader, raw);
    if (step != TextLineStep::NeedsBytes) return step;
    source.StoreInto(reader);
  }
}

// Converts the lines of the text into `block`, calling `emptyBlock` each time the block fills
// and once at the end; the failing line's EConvertError goes through.
template <typename EmptyBlock>
void ConvertHistoryLinesFrom(MemoryTextSource& source, TextLineSplitter& reader, RecordBlock& block,
                             EmptyBlock emptyBlock) {
  for (;;) {
    switch (ConvertHistoryLines(reader, block)) {
      case ConversionStep::BlockFull:
        emptyBlock();
        break;
      case ConversionStep::NeedsBytes:
        source.StoreInto(reader);
        break;
      case ConversionStep::InputEnded:
        break;
      case ConversionStep::Ended:
        emptyBlock();
        return;
    }
  }
}

// What the conversion of a whole text gave: the records of the lines before the end or the
// first failing line, and that line's message.
struct TextConversion {
  std::vector<HistoryRecord> Records;
  bool Failed = false;
  std::string Message;
  friend bool operator==(const TextConversion&, const TextConversion&) = default;
};

// The conversion of all of `text`, `step` bytes stored at a time into a line reader of
// `capacity` bytes, in blocks of `blockCapacity` records.
inline TextConversion ConvertTextInPieces(std::string_view text, std::size_t step,
                                          std::size_t capacity, std::size_t blockCapacity) {
  MemoryTextSource source(text, step);
  TextLineSplitter reader(capacity);
  RecordBlock block(blockCapacity);
  TextConversion conversion;
  auto collect = [&] {
    for (std::size_t i = 0; i < block.Count; ++i) {
      conversion.Records.push_back(DecodeHistoryRecord(block.Data() + i * kHistoryRecordSize));
    }
    EmptyRecordBlock(block);
  };
  try {
    ConvertHistoryLinesFrom(source, reader, block, collect);
  } catch (const EConvertError& error) {
    conversion.Failed = true;
    conversion.Message = error.Message();
    collect();
  }
  return conversion;
}

}  // namespace kor
