/*
 * Reads history text in batches of the caller's size. NextBlock takes records from the parser and
 * refills the parser's room from the TextBytes source, checking for a stop before and after each
 * read. Read copies those records into the caller's room and holds back any failure other than a
 * stop until the records before it have been handed back.
 */
#include "HistoryTextBlockReader.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "ConverterErrors.h"

namespace kor {

std::size_t TextFileBytes::Read(char* buffer, std::size_t size) {
  return ReadFromFile(file_, buffer, size);
}

void TextFileBytes::CheckEnd() {
  // Only regular files are checked: a version that differs from the one taken at open means the
  // file changed while it was being read.
  if (atOpen_.Regular && FileVersionOf(file_) != atOpen_) {
    RaiseInOutError(InOutCode::kSharingViolation);
  }
}

std::span<const FileRecord> HistoryTextBlockReader::NextBlock() {
  for (;;) {
    const std::span<const FileRecord> block = parser_.NextFileRecords();
    // Once finished_ is set, the parser's empty block is passed on as the end of the text.
    if (!block.empty() || finished_) return block;
    // Every line of the bytes read is taken: read more, or at the end of the data let the
    // last line count once the source says that its bytes still hold.
    if (!parser_.EndSeen()) {
      StopIfRequested();
      const std::span<char> room = parser_.Room();
      const std::size_t count = bytes_.Read(room.data(), room.size());
      StopIfRequested();
      if (count != 0) {
        parser_.Stored(count);
        continue;
      }
    }
    // The check runs before Finish, so a changed file raises before the last unterminated line
    // counts.
    bytes_.CheckEnd();
    parser_.Finish();
    finished_ = true;
  }
}

std::size_t HistoryTextBlockReader::Read(std::span<FileRecord> room) {
  if (room.empty() || room.size() > kMostRecordsPerRead) {
    throw std::invalid_argument("HistoryTextBlockReader: a room of 1 to 16777216 records");
  }
  // A held failure is raised again by every later Read.
  if (failure_) std::rethrow_exception(failure_);
  std::size_t filled = 0;
  while (filled < room.size()) {
    if (pending_.empty()) {
      try {
        pending_ = NextBlock();
      } catch (const RunStopped&) {
        throw;
      } catch (...) {
        failure_ = std::current_exception();
        // Records already copied are returned first, and the next Read raises the stored failure.
        if (filled == 0) throw;
        return filled;
      }
      // An empty block after NextBlock is the end of the text: this Read returns what it filled,
      // and later Reads return 0.
      if (pending_.empty()) break;
    }
    const std::size_t count = std::min(pending_.size(), room.size() - filled);
    std::memcpy(room.data() + filled, pending_.data(), count * sizeof(FileRecord));
    pending_ = pending_.subspan(count);
    filled += count;
  }
  return filled;
}

}  // namespace kor
