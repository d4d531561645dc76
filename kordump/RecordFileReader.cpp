#include "RecordFileReader.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "ConverterErrors.h"

namespace kor {

RecordFileReader::RecordFileReader(RecordBytes& bytes, RecordSource source, std::size_t capacity)
    : bytes_(bytes),
      source_(source),
      capacity_(capacity == 0 ? 1 : capacity),
      // Every byte is read into before it is looked at: no need to clear the buffer first.
      ownBuffer_(std::make_unique_for_overwrite<unsigned char[]>(capacity_ * kHistoryRecordSize)),
      buffer_(ownBuffer_.get()) {}

RecordFileReader::RecordFileReader(RecordBytes& bytes, RecordSource source,
                                   std::span<unsigned char> room)
    : bytes_(bytes),
      source_(source),
      capacity_(std::max<std::size_t>(room.size() / kHistoryRecordSize, 1)),
      ownBuffer_(room.size() < kHistoryRecordSize
                     ? std::make_unique_for_overwrite<unsigned char[]>(kHistoryRecordSize)
                     : nullptr),
      buffer_(room.size() < kHistoryRecordSize ? ownBuffer_.get() : room.data()) {}

std::span<const unsigned char> RecordFileReader::Read(std::size_t most) {
  most = std::clamp<std::size_t>(most, 1, capacity_);
  if (source_ == RecordSource::Stream) return ReadArrived(most);
  return {buffer_, ReadFileRecords(buffer_, most) * kHistoryRecordSize};
}

std::size_t RecordFileReader::ReadInto(std::span<unsigned char> room) {
  if (source_ == RecordSource::Stream) {
    throw std::logic_error("RecordFileReader::ReadInto of a stream");
  }
  if (room.size() < kHistoryRecordSize) {
    throw std::invalid_argument("RecordFileReader::ReadInto: a room of at least one record");
  }
  return ReadFileRecords(room.data(), room.size() / kHistoryRecordSize) * kHistoryRecordSize;
}

// The whole records the file now holds beyond those read, up to `most`, read into `buffer`;
// gives how many.
std::size_t RecordFileReader::ReadFileRecords(unsigned char* buffer, std::size_t most) {
  if (failed_) throw *failed_;
  if (shortRead_) RaiseInOutError(InOutCode::kReadBeyondEnd);
  const std::uint64_t recordsInFile = bytes_.Size() / kHistoryRecordSize;
  const std::uint64_t recordsRead = position_ / kHistoryRecordSize;
  if (recordsRead >= recordsInFile) return 0;
  const std::uint64_t wanted = std::min<std::uint64_t>(recordsInFile - recordsRead, most);
  const std::size_t bytesWanted = static_cast<std::size_t>(wanted) * kHistoryRecordSize;
  char* bytes = reinterpret_cast<char*>(buffer);
  std::size_t got = 0;
  while (got < bytesWanted) {
    std::size_t step = 0;
    try {
      step = bytes_.Read(bytes + got, bytesWanted - got);
    } catch (const EInOutError& error) {
      if (got < kHistoryRecordSize) throw;
      // The whole records this call read before the failure are given first; the next read
      // raises it.
      failed_ = error;
      return got / kHistoryRecordSize;
    }
    if (step == 0) break;
    got += step;
  }
  position_ += got;
  if (got < bytesWanted) shortRead_ = true;
  if (got < kHistoryRecordSize) RaiseInOutError(InOutCode::kReadBeyondEnd);
  // Bytes of a record begun but cut short are not counted; the next read raises.
  return got / kHistoryRecordSize;
}

// The whole records that have arrived from a stream, up to `most`, reading again only while not
// one whole record is there. Empty at the end of the data.
std::span<const unsigned char> RecordFileReader::ReadArrived(std::size_t most) {
  if (ended_) return {};
  char* buffer = reinterpret_cast<char*>(buffer_);
  // The start of a record that the last read cut moves to the front.
  if (partial_ != 0) std::memmove(buffer, buffer + count_ * kHistoryRecordSize, partial_);
  std::size_t got = partial_;
  count_ = partial_ = 0;
  const std::size_t room = most * kHistoryRecordSize;
  while (got < kHistoryRecordSize) {
    const std::size_t step = bytes_.Read(buffer + got, room - got);
    if (step == 0) {
      ended_ = true;
      return {};
    }
    got += step;
  }
  count_ = got / kHistoryRecordSize;
  partial_ = got % kHistoryRecordSize;
  return {buffer_, count_ * kHistoryRecordSize};
}

}  // namespace kor
