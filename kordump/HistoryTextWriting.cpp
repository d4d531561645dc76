#include "HistoryTextWriting.h"

#include <cstdint>

#include "ConverterErrors.h"
#include "Platform.h"
#include "Structs.h"

namespace kor {

namespace {

void HandOn(HistoryTextWriter& writer, const HandOnLines& handOn) {
  if (!handOn) return;
  handOn(writer.Text());
  writer.Clear();
}

}  // namespace

void WriteHistoryTextBlocks(HistoryTextWriter& writer, const ReadRecordBytes& read,
                            const HandOnLines& handOn, StopCheck* stop) {
  const std::size_t most = HistoryTextBlocks::MostRecords(writer);
  // Lines handed on leave the writer's text empty: room for one whole block, taken once, then
  // serves every block.
  if (handOn) HistoryTextBlocks::Reserve(writer, most);
  std::uint64_t taken = 0;
  for (;;) {
    // Before a read, the lines of every record read before it have been handed on.
    StopIfRequested(stop);
    const std::span<const unsigned char> records = read(most);
    StopIfRequested(stop);
    if (records.empty()) return;
    try {
      HistoryTextBlocks::Append(writer, records);
    } catch (EConvertError& error) {
      // A refused record: the complete lines before it leave first.
      error.SetRecord(taken + error.Record().value_or(0));
      HandOn(writer, handOn);
      throw;
    }
    taken += records.size() / kHistoryRecordSize;
    HandOn(writer, handOn);
  }
}

}  // namespace kor
