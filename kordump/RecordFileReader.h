// Reading a record file in blocks of whole records.
//
// A regular file is read up to its size, which is asked again at each read, so records that
// another process appends meanwhile are converted too; a file that delivers less than its size
// promised has been shortened, and the read after the one that gave its last whole records
// fails with 100 "Read beyond end of file".
//
// A FIFO or a device is a stream: it is read until it gives the end of the data, and every
// read gives the whole records that have arrived so far, without waiting for more; the 1 to
// 15 bytes of a record that the end cuts short are ignored, as those past a file's last whole
// record are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "ConverterErrors.h"
#include "Platform.h"
#include "Structs.h"

namespace kor {

// Where the reader's bytes come from: the record file (RecordFileBytes) or a stand-in.
class RecordBytes {
 public:
  virtual ~RecordBytes() = default;

  // The bytes the file holds now; asked only of a file with a size, at each read.
  virtual std::uint64_t Size() = 0;

  // Fills `buffer` with up to `size` bytes from where the last read ended and gives how many
  // it stored, 0 at the end of the data.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
};

// The record file open at `file`, through the file layer; `stop` is handed to every read.
// Given the size that the file's open found, the first read is sized by it rather than by
// asking again a moment later; every later read asks, so that records appended meanwhile still
// count and a file cut short still fails.
class RecordFileBytes final : public RecordBytes {
 public:
  explicit RecordFileBytes(FileHandle file, StopCheck* stop = nullptr) : file_(file), stop_(stop) {}
  RecordFileBytes(FileHandle file, std::uint64_t sizeAtOpen, StopCheck* stop = nullptr)
      : file_(file), stop_(stop), sizeAtOpen_(sizeAtOpen), sizeKnown_(true) {}

  std::uint64_t Size() override {
    if (sizeKnown_) {
      sizeKnown_ = false;
      return sizeAtOpen_;
    }
    return FileSizeOf(file_);
  }
  std::size_t Read(char* buffer, std::size_t size) override {
    return ReadFromFile(file_, buffer, size, stop_);
  }

 private:
  FileHandle file_;
  StopCheck* stop_;
  std::uint64_t sizeAtOpen_ = 0;
  bool sizeKnown_ = false;  // the next Size is the one the open found
};

// What the record file is: a file with a size, or a stream that ends where its data end.
enum class RecordSource { File, Stream };

class RecordFileReader {
 public:
  // Reads `bytes` from their start, at most `capacity` records (at least 1) at a time.
  RecordFileReader(RecordBytes& bytes, RecordSource source,
                   std::size_t capacity = kRecordsPerBlock);
  // The same, its records read into `room`, lent for the reader's whole life and written
  // before it is read (as many whole records as it holds; one of its own where not one fits).
  RecordFileReader(RecordBytes& bytes, RecordSource source, std::span<unsigned char> room);

  // Reads the next whole records, at most `most` (at least 1) and at most the capacity, and
  // gives their bytes, valid until the next Read; empty at the end of the file. Each call is
  // one read of the file (a file's size asked first); nothing read is held back for the next.
  // A file's read that fails (EInOutError) after whole records came gives those records, and
  // the next call raises the failure.
  std::span<const unsigned char> Read(std::size_t most);

  // A file's Read (RecordSource::File only), its records read straight into `room` rather
  // than the reader's buffer, as many whole records as it holds (at least one, whatever the
  // capacity); gives the bytes stored. A stream's reader throws std::logic_error.
  std::size_t ReadInto(std::span<unsigned char> room);

 private:
  std::size_t ReadFileRecords(unsigned char* buffer, std::size_t most);
  std::span<const unsigned char> ReadArrived(std::size_t most);

  RecordBytes& bytes_;
  RecordSource source_;
  std::size_t capacity_;                        // records the buffer holds
  std::unique_ptr<unsigned char[]> ownBuffer_;  // empty while the records stand in lent room
  unsigned char* buffer_;
  std::uint64_t position_ = 0;         // bytes read so far from a file
  std::size_t count_ = 0;              // records of the last read, at the buffer's start
  std::size_t partial_ = 0;            // a stream's bytes after them: a record begun
  bool shortRead_ = false;             // the file delivered less than its size promised
  bool ended_ = false;                 // the stream gave the end of its data
  std::optional<EInOutError> failed_;  // a file's failed read, raised by the next
};

}  // namespace kor
