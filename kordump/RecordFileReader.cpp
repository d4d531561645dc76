#include "RecordFileReader.h"

#include <algorithm>

#include "ConverterErrors.h"

namespace kor {

RecordFileReader::RecordFileReader(FileHandle file, std::size_t capacity, FileSizeFunction sizeOf)
    : file_(file),
      sizeOf_(sizeOf),
      capacity_(capacity == 0 ? 1 : capacity),
      // Every byte is read into before it is looked at: no need to clear the buffer first.
      buffer_(std::make_unique_for_overwrite<unsigned char[]>(capacity_ * kHistoryRecordSize)) {}

// Refills the buffer with the whole records the file now holds beyond those read. False at
// the end.
bool RecordFileReader::ReadRecords() {
  if (shortRead_) RaiseInOutError(InOutCode::kReadBeyondEnd);
  const std::uint64_t recordsInFile = sizeOf_(file_) / kHistoryRecordSize;
  const std::uint64_t recordsRead = position_ / kHistoryRecordSize;
  if (recordsRead >= recordsInFile) return false;
  const std::uint64_t wanted = std::min<std::uint64_t>(recordsInFile - recordsRead, capacity_);
  const std::size_t bytesWanted = static_cast<std::size_t>(wanted) * kHistoryRecordSize;
  char* buffer = reinterpret_cast<char*>(buffer_.get());
  std::size_t got = 0;
  while (got < bytesWanted) {
    const std::size_t step = ReadFromFile(file_, buffer + got, bytesWanted - got);
    if (step == 0) break;
    got += step;
  }
  position_ += got;
  count_ = got / kHistoryRecordSize;
  next_ = 0;
  if (got < bytesWanted) shortRead_ = true;
  if (count_ == 0) RaiseInOutError(InOutCode::kReadBeyondEnd);
  return true;
}

const unsigned char* RecordFileReader::NextRecord() {
  if (next_ == count_ && !ReadRecords()) return nullptr;
  return buffer_.get() + next_++ * kHistoryRecordSize;
}

const unsigned char* RecordFileReader::NextRecords(std::size_t most, std::size_t& count) {
  if (next_ == count_ && !ReadRecords()) return nullptr;
  count = std::min(most, count_ - next_);
  const unsigned char* first = buffer_.get() + next_ * kHistoryRecordSize;
  next_ += count;
  return first;
}

}  // namespace kor
