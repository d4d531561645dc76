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

inline constexpr std::size_t kRecordsPerRead = 4096;

// How the reader asks the file's current size: the file layer's FileSizeOf, or a stand-in.
using FileSizeFunction = std::uint64_t (*)(FileHandle file);

struct RecordFileReader {
  FileHandle File = kNoFile;
  std::uint64_t Position = 0;  // bytes read so far
  std::unique_ptr<unsigned char[]> Buffer;
  std::size_t Capacity = 0;  // records the buffer holds
  std::size_t Count = 0;     // records in the buffer
  std::size_t Next = 0;      // next record to take
  bool ShortRead = false;    // the file delivered less than its size promised
  FileSizeFunction SizeOf = FileSizeOf;
};

void StartRecordFileReader(RecordFileReader& reader, FileHandle file,
                           std::size_t capacity = kRecordsPerRead);

// True while records read are still to be taken, so that taking the next one reads nothing.
inline bool RecordsBuffered(const RecordFileReader& reader) { return reader.Next != reader.Count; }

// Takes the next record's 16 bytes; null at the end of the file.
const unsigned char* NextRecord(RecordFileReader& reader);

// Takes the next records at once, at most `most` (at least 1) of them, and sets `count` to how
// many: the bytes of the first, the others following it; null at the end of the file.
const unsigned char* NextRecords(RecordFileReader& reader, std::size_t most, std::size_t& count);
