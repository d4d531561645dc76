// Reading a record file in blocks of whole records.
//
// The file's size is asked again each time the records read are used up, so records that
// another process appends meanwhile are converted too; a file that delivers less than its
// size promised has been shortened, and reading on fails with 100 "Read beyond end of file"
// once the whole records it did deliver are used up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Platform.h"
#include "Structs.h"

namespace kor {

inline constexpr std::size_t kRecordsPerRead = 4096;

// How the reader asks the file's current size: the file layer's FileSizeOf, or a stand-in.
using FileSizeFunction = std::uint64_t (*)(FileHandle file);

class RecordFileReader {
 public:
  // Reads `file` from its start, `capacity` records (at least 1) at a time.
  explicit RecordFileReader(FileHandle file, std::size_t capacity = kRecordsPerRead,
                            FileSizeFunction sizeOf = FileSizeOf);

  // True while records read are still to be taken, so that taking the next one reads nothing.
  bool RecordsBuffered() const { return next_ != count_; }

  // Takes the next record's 16 bytes; null at the end of the file.
  const unsigned char* NextRecord();

  // Takes the next records at once, at most `most` (at least 1) of them, and sets `count` to
  // how many: the bytes of the first, the others following it; null at the end of the file.
  const unsigned char* NextRecords(std::size_t most, std::size_t& count);

 private:
  bool ReadRecords();

  FileHandle file_;
  FileSizeFunction sizeOf_;
  std::size_t capacity_;  // records the buffer holds
  std::unique_ptr<unsigned char[]> buffer_;
  std::uint64_t position_ = 0;  // bytes read so far
  std::size_t count_ = 0;       // records in the buffer
  std::size_t next_ = 0;        // next record to take
  bool shortRead_ = false;      // the file delivered less than its size promised
};

}  // namespace kor
