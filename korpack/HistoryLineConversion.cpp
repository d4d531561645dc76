#include "HistoryLineConversion.h"

#include <string>
#include <string_view>

#include "HistoryLineFields.h"
#include "StandardLines.h"
#include "Structs.h"

namespace kor {

namespace {

void AddRecord(RecordBlock& block, const HistoryRecord& record) {
  EncodeHistoryRecord(record, block.Data.get() + block.Count * kHistoryRecordSize);
  if (++block.Count == block.Capacity) block.HandOn();
}

// Converts the standard lines that stand whole in the reader's buffer, straight from it, up to
// the first other line or until too few bytes are left to read a line by position. Every byte
// of a line read here has been examined, so none holds a Ctrl-Z.
void ConvertStandardLines(TextLineReader& reader, RecordBlock& block) {
  const std::string_view text = BufferedText(reader);
  if (text.size() < kStandardLineReach) return;
  const char* const start = text.data();
  const char* const last = start + text.size() - kStandardLineReach;
  const char* line = start;
  HistoryRecord record;
  for (;;) {
    const std::size_t room = block.Capacity - block.Count;
    std::size_t count = 0;
    line = ParseShortStandardLines(line, last, block.Data.get() + block.Count * kHistoryRecordSize,
                                   room, count);
    block.Count += count;
    if (count == room) {
      block.HandOn();
      continue;
    }
    // A standard line that is not short, a line of no standard shape, or the end of the bytes.
    if (line > last) break;
    const char* next = ParseStandardLineAt(line, record);
    if (next == nullptr) break;
    AddRecord(block, record);
    line = next;
  }
  TakeBufferedText(reader, static_cast<std::size_t>(line - start));
}

}  // namespace

RecordBlock::RecordBlock(std::size_t capacity)
    // Every record is written before it is handed on: no need to clear the room first.
    : Data(std::make_unique_for_overwrite<unsigned char[]>(capacity * kHistoryRecordSize)),
      Capacity(capacity) {}

void ConvertHistoryLines(TextLineReader& reader, RecordBlock& block) {
  std::string_view raw;
  std::string storage;
  HistoryRecord record;
  for (;;) {
    ConvertStandardLines(reader, block);
    // The line that is not standard, or that stands near the end of the bytes read.
    if (!ReadRawLine(reader, raw)) return;
    if (!ParseStandardLine(raw, record)) record = ParseHistoryLine(LineText(raw, storage));
    AddRecord(block, record);
  }
}

}  // namespace kor
