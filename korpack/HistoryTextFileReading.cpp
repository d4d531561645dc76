#include "HistoryTextFileReading.h"

#include "ConverterErrors.h"

namespace kor {

namespace {

void TakeConvertedLines(HistoryTextParser& reader, const TakeRecords& take) {
  for (auto block = reader.Next(); !block.empty(); block = reader.Next()) {
    take(block);
    StopIfRequested();
  }
}

}  // namespace

void ReadHistoryTextFile(FileHandle input, const FileVersion& atOpen, HistoryTextParser& reader,
                         const TakeRecords& take) {
  while (!reader.EndSeen()) {
    StopIfRequested();
    const std::span<char> room = reader.Room();
    const std::size_t count = ReadFromFile(input, room.data(), room.size());
    if (count == 0) break;
    reader.Stored(count);
    StopIfRequested();
    TakeConvertedLines(reader, take);
  }
  // Every line before the last is taken; the reader holds the last one until Finish.
  if (atOpen.Regular && FileVersionOf(input) != atOpen) {
    RaiseInOutError(InOutCode::kSharingViolation);
  }
  reader.Finish();
  TakeConvertedLines(reader, take);
  StopIfRequested();
}

}  // namespace kor
