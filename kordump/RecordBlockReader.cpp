#include "RecordBlockReader.h"

#include <cstring>
#include <stdexcept>

#include "Platform.h"

namespace kor {

namespace {

// The records one read of the file asks for: 1 MiB, many records a system call, while the
// reader's own buffer stays small whatever room the caller fills.
constexpr std::size_t kRecordsPerFileRead = std::size_t{1} << 16;

}  // namespace

RecordBlockReader::RecordBlockReader(RecordBytes& bytes, RecordSource source)
    : reader_(bytes, source, kRecordsPerFileRead) {}

std::size_t RecordBlockReader::Read(std::span<FileRecord> room) {
  if (room.empty() || room.size() > kMostRecordsPerBlockRead) {
    throw std::invalid_argument("RecordBlockReader: a room of 1 to 16777216 records");
  }
  if (failure_) std::rethrow_exception(failure_);
  std::size_t filled = 0;
  while (filled < room.size() && !ended_) {
    std::span<const unsigned char> bytes;
    try {
      StopIfRequested();
      bytes = reader_.Read(room.size() - filled);
      StopIfRequested();
    } catch (const RunStopped&) {
      throw;
    } catch (...) {
      failure_ = std::current_exception();
      if (filled == 0) throw;
      return filled;
    }
    if (bytes.empty()) {
      ended_ = true;
      break;
    }
    std::memcpy(room.data() + filled, bytes.data(), bytes.size());
    filled += bytes.size() / kHistoryRecordSize;
  }
  return filled;
}

}  // namespace kor
