#include "RecordFileReader.h"

#include <algorithm>

#include "ConverterErrors.h"

namespace {

// Refills the buffer with the whole records the file now holds beyond those read. False at
// the end.
bool ReadRecords(RecordFileReader& reader) {
  if (reader.ShortRead) RaiseInOutError(InOutCode::kReadBeyondEnd);
  const std::uint64_t recordsInFile = reader.SizeOf(reader.File) / kHistoryRecordSize;
  const std::uint64_t recordsRead = reader.Position / kHistoryRecordSize;
  if (recordsRead >= recordsInFile) return false;
  const std::uint64_t wanted =
      std::min<std::uint64_t>(recordsInFile - recordsRead, reader.Capacity);
  const std::size_t bytesWanted = static_cast<std::size_t>(wanted) * kHistoryRecordSize;
  char* buffer = reinterpret_cast<char*>(reader.Buffer.get());
  std::size_t got = 0;
  while (got < bytesWanted) {
    const std::size_t step = ReadFromFile(reader.File, buffer + got, bytesWanted - got);
    if (step == 0) break;
    got += step;
  }
  reader.Position += got;
  reader.Count = got / kHistoryRecordSize;
  reader.Next = 0;
  if (got < bytesWanted) reader.ShortRead = true;
  if (reader.Count == 0) RaiseInOutError(InOutCode::kReadBeyondEnd);
  return true;
}

}  // namespace

void StartRecordFileReader(RecordFileReader& reader, FileHandle file, std::size_t capacity) {
  reader.File = file;
  reader.Position = 0;
  reader.Capacity = capacity == 0 ? 1 : capacity;
  // Every byte is read into before it is looked at: no need to clear the buffer first.
  reader.Buffer =
      std::make_unique_for_overwrite<unsigned char[]>(reader.Capacity * kHistoryRecordSize);
  reader.Count = reader.Next = 0;
  reader.ShortRead = false;
}

const unsigned char* NextRecord(RecordFileReader& reader) {
  if (reader.Next == reader.Count && !ReadRecords(reader)) return nullptr;
  return reader.Buffer.get() + reader.Next++ * kHistoryRecordSize;
}

const unsigned char* NextRecords(RecordFileReader& reader, std::size_t most, std::size_t& count) {
  if (reader.Next == reader.Count && !ReadRecords(reader)) return nullptr;
  count = std::min(most, reader.Count - reader.Next);
  const unsigned char* first = reader.Buffer.get() + reader.Next * kHistoryRecordSize;
  reader.Next += count;
  return first;
}
