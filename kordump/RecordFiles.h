// Whole record files to and from spans of records, read and written as the programs read and
// write them: kordump's record reader (a file that another process appends to is read to its
// new end; one that is shortened while it is read fails with 100 "Read beyond end of file"; a
// FIFO or a device is read to the end of its data; 1 to 15 trailing bytes are dropped) and
// korpack's output (a write that fails keeps whole records only; a pipe gets whole records).
//
// Every failure is raised as the programs raise it (EInOutError with its code, such as 2 "File
// not found") with File() the name the caller gave. The functions keep no state; a writer is
// used by one thread at a time.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Platform.h"
#include "Structs.h"

namespace kor {

// Reads the record file `name` from its start to its end and hands its whole records to
// `take` in blocks of at most kRecordsPerBlock, each before the file is read again. `stop`,
// where given, is the caller's stop check (StopCheck.h): handed to the open and every read and
// looked at after each block; it raises RunStopped.
void ReadRecordFile(const std::string& name,
                    const std::function<void(std::span<const HistoryRecord>)>& take,
                    StopCheck* stop = nullptr);

// Where ReadRecordFileInto stores a record file's bytes, in the record file's layout.
class RecordFileRoom {
 public:
  virtual ~RecordFileRoom() = default;
  // Told once, before the first read of a file with a size, the bytes of room that its whole
  // records at its open take and one record more (the look that finds the end); not told
  // for a stream.
  virtual void Reserve(std::size_t byteCount) = 0;
  // Room for at least `byteCount` more bytes at the end, to be filled from its start.
  virtual std::span<unsigned char> Room(std::size_t byteCount) = 0;
  // `byteCount` bytes of whole records were stored at the start of the last room.
  virtual void Stored(std::size_t byteCount) = 0;
};

// ReadRecordFile's records as the record file's bytes, stored in `room`: a file with a size is
// read straight into it (room for its size at its open taken first, more asked for where it
// grows meanwhile), a stream through a buffer of kRecordsPerBlock records. The same records
// and failures as ReadRecordFile; `stop` is looked at after each read.
void ReadRecordFileInto(const std::string& name, RecordFileRoom& room, StopCheck* stop = nullptr);

// The whole records of the record file `name`.
std::vector<HistoryRecord> ReadRecordFile(const std::string& name);

// A record file written in pieces: created (or emptied) when the writer is made, each span of
// records appended as the record file's bytes, closed by Close. A write that fails leaves the
// file with the whole records before the failure, and the writer refuses any further use; a
// writer destroyed without Close lets the file go unchecked, with the records written so far.
//
// `stop`, where given, is the caller's stop check: handed to the open and every write, and
// looked at before each block; a stop raises RunStopped with whole records in the file.
// `source` is the memory the records come from, where it is the caller's: a file that it maps
// is refused with 32, untouched (Platform.h, CreateOutputFile).
class RecordFileWriter {
 public:
  explicit RecordFileWriter(const std::string& name, StopCheck* stop = nullptr,
                            MemoryRange source = {});
  RecordFileWriter(const RecordFileWriter&) = delete;
  RecordFileWriter& operator=(const RecordFileWriter&) = delete;
  ~RecordFileWriter();

  // Appends `records`. Raises std::logic_error after Close or after a failed Write.
  void Write(std::span<const HistoryRecord> records);

  // The checked close; raises std::logic_error when called twice or after a failed Write.
  void Close();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Creates or empties the record file `name` and writes `records` as its bytes.
void WriteRecordFile(const std::string& name, std::span<const HistoryRecord> records);

}  // namespace kor
