#include "HistoryTextFileReading.h"

#include <algorithm>
#include <cstdint>

#include "ConverterErrors.h"
#include "TextLineSplitter.h"

namespace kor {

namespace {

// The blocks in the host's layout, or in the record file's.
std::span<const HistoryRecord> NextBlock(HistoryTextParser& reader, const TakeRecords&) {
  return reader.Next();
}
std::span<const FileRecord> NextBlock(HistoryTextParser& reader, const TakeFileRecords&) {
  return reader.NextFileRecords();
}

template <typename Take>
void TakeConvertedLines(HistoryTextParser& reader, const Take& take, StopCheck* stop) {
  for (auto block = NextBlock(reader, take); !block.empty(); block = NextBlock(reader, take)) {
    take(block);
    StopIfRequested(stop);
  }
}

template <typename Take>
void ReadAndTake(FileHandle input, const FileVersion& atOpen, HistoryTextParser& reader,
                 const Take& take, StopCheck* stop) {
  while (!reader.EndSeen()) {
    StopIfRequested(stop);
    const std::span<char> room = reader.Room();
    const std::size_t count = ReadFromFile(input, room.data(), room.size(), stop);
    if (count == 0) break;
    reader.Stored(count);
    StopIfRequested(stop);
    TakeConvertedLines(reader, take, stop);
  }
  // Every line before the last is taken; the reader holds the last one until Finish.
  if (atOpen.Regular && FileVersionOf(input) != atOpen) {
    RaiseInOutError(InOutCode::kSharingViolation);
  }
  reader.Finish();
  TakeConvertedLines(reader, take, stop);
  StopIfRequested(stop);
}

}  // namespace

HistoryTextParser HistoryTextParserFor(const FileVersion& atOpen) {
  // Room for a line beyond the file's size at its open; a file that grows meanwhile is read in
  // more reads, and changed, fails anyway.
  constexpr std::uint64_t kLineRoom = 4096;
  if (!atOpen.Regular || atOpen.Size >= kTextReadSize) return HistoryTextParser();
  const auto textBytes = static_cast<std::size_t>(atOpen.Size + kLineRoom);
  return HistoryTextParser(std::min(kRecordsPerBlock, textBytes / 2),
                           std::min(kTextReadSize, textBytes));
}

void ReadHistoryTextFile(FileHandle input, const FileVersion& atOpen, HistoryTextParser& reader,
                         const TakeRecords& take, StopCheck* stop) {
  ReadAndTake(input, atOpen, reader, take, stop);
}

void ReadHistoryTextFile(FileHandle input, const FileVersion& atOpen, HistoryTextParser& reader,
                         const TakeFileRecords& take, StopCheck* stop) {
  ReadAndTake(input, atOpen, reader, take, stop);
}

}  // namespace kor
