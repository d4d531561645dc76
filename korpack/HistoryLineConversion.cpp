#include "HistoryLineConversion.h"

#include <string>
#include <string_view>

#include "ConverterErrors.h"
#include "HistoryLineFields.h"
#include "StandardLines.h"
#include "Structs.h"

namespace kor {

namespace {

// Converts the standard lines that stand whole in the reader's buffer, straight from it, up to
// the first other line, until too few bytes are left to read a line by position, or until the
// block is full (then true). Every byte of a line read here has been examined, so none holds a
// Ctrl-Z.
bool ConvertStandardLines(TextLineSplitter& reader, RecordBlock& block) {
  const std::string_view text = BufferedText(reader);
  if (text.size() < kStandardLineReach) return false;
  const char* const start = text.data();
  const char* const last = start + text.size() - kStandardLineReach;
  const char* line = start;
  HistoryRecord record;
  bool full = false;
  for (;;) {
    const std::size_t room = block.Capacity - block.Count;
    std::size_t count = 0;
    line = ParseShortStandardLines(line, last, block.Data() + block.Count * kHistoryRecordSize,
                                   room, count);
    block.Count += count;
    if (count == room) {
      full = true;
      break;
    }
    // A standard line that is not short, a line of no standard shape, or the end of the bytes.
    if (line > last) break;
    const char* next = ParseStandardLineAt(line, record);
    if (next == nullptr) break;
    EncodeHistoryRecord(record, block.Data() + block.Count * kHistoryRecordSize);
    line = next;
    if (++block.Count == block.Capacity) {
      full = true;
      break;
    }
  }
  TakeBufferedText(reader, static_cast<std::size_t>(line - start));
  return full;
}

}  // namespace

RecordBlock::RecordBlock(std::size_t capacity)
    // Every record is written before it is read: the room is not cleared first.
    : OwnRecords(std::make_unique_for_overwrite<FileRecord[]>(capacity < 1 ? 1 : capacity)),
      Records(OwnRecords.get()),
      Capacity(capacity < 1 ? 1 : capacity) {}

RecordBlock::RecordBlock(std::span<FileRecord> room)
    : OwnRecords(room.empty() ? std::make_unique_for_overwrite<FileRecord[]>(1) : nullptr),
      Records(room.empty() ? OwnRecords.get() : room.data()),
      Capacity(room.empty() ? 1 : room.size()) {}

ConversionStep ConvertHistoryLines(TextLineSplitter& reader, RecordBlock& block) {
  std::string_view raw;
  std::string storage;
  HistoryRecord record;
  for (;;) {
    if (block.Count == block.Capacity || ConvertStandardLines(reader, block)) {
      return ConversionStep::BlockFull;
    }
    // The line that is not standard, or that stands near the end of the bytes stored.
    switch (ReadRawLine(reader, raw)) {
      case TextLineStep::Line:
        break;
      case TextLineStep::NeedsBytes:
        return ConversionStep::NeedsBytes;
      case TextLineStep::InputEnded:
        return ConversionStep::InputEnded;
      case TextLineStep::Ended:
        return ConversionStep::Ended;
    }
    if (!ParseStandardLine(raw, record)) {
      try {
        record = ParseHistoryLine(LineText(raw, storage));
      } catch (EConvertError& error) {
        // The same error, raised where it was, now naming its line.
        error.SetLine(block.Emptied + block.Count + 1);
        throw;
      }
    }
    EncodeHistoryRecord(record, block.Data() + block.Count * kHistoryRecordSize);
    ++block.Count;
  }
}

}  // namespace kor
