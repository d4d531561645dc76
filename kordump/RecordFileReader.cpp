#include "RecordFileReader.h"

#include <algorithm>
#include <cstring>

#include "ConverterErrors.h"

namespace kor {

RecordFileReader::RecordFileReader(RecordBytes& bytes, RecordSource source, std::size_t capacity)
    : bytes_(bytes),
      source_(source),
      capacity_(capacity == 0 ? 1 : capacity),
      // Every byte is read into before it is looked at: no need to clear the buffer first.
      buffer_(std::make_unique_for_overwrite<unsigned char[]>(capacity_ * kHistoryRecordSize)) {}

// Refills the buffer with the whole records the file now holds beyond those read. False at
// the end.
bool RecordFileReader::ReadRecords() {
  if (source_ == RecordSource::Stream) return ReadArrivedRecords();
  if (shortRead_) RaiseInOutError(InOutCode::kReadBeyondEnd);
  const std::uint64_t recordsInFile = bytes_.Size() / kHistoryRecordSize;
  const std::uint64_t recordsRead = position_ / kHistoryRecordSize;
  if (recordsRead >= recordsInFile) return false;
  const std::uint64_t wanted = std::min<std::uint64_t>(recordsInFile - recordsRead, capacity_);
  const std::size_t bytesWanted = static_cast<std::size_t>(wanted) * kHistoryRecordSize;
  char* buffer = reinterpret_cast<char*>(buffer_.get());
  std::size_t got = 0;
  while (got < bytesWanted) {
    const std::size_t step = bytes_.Read(buffer + got, bytesWanted - got);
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

// Refills the buffer from a stream with the whole records that have arrived, reading again
// only while not one whole record is there. False at the end of the data.
bool RecordFileReader::ReadArrivedRecords() {
  if (ended_) return false;
  char* buffer = reinterpret_cast<char*>(buffer_.get());
  // The start of a record that the last read cut moves to the front.
  if (partial_ != 0) std::memmove(buffer, buffer + count_ * kHistoryRecordSize, partial_);
  std::size_t got = partial_;
  count_ = next_ = partial_ = 0;
  const std::size_t room = capacity_ * kHistoryRecordSize;
  while (got < kHistoryRecordSize) {
    const std::size_t step = bytes_.Read(buffer + got, room - got);
    if (step == 0) {
      ended_ = true;
      return false;
    }
    got += step;
  }
  count_ = got / kHistoryRecordSize;
  partial_ = got % kHistoryRecordSize;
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
