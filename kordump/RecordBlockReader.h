// Reading a record file's records in blocks of as many records as the caller asks for, through
// a RecordFileReader (so as kordump reads them: a file to its current end, a stream to the end
// of its data, 1 to 15 trailing bytes dropped), for a caller that takes them a block at a time.
//
// Each Read fills the caller's room with the next whole records: a full room, except at the end
// of the file and before a failure. A failure (a failed read, a file shortened while it is
// read) is raised only once every record before it has been handed back: the Read that meets
// it gives the records before it, and the next Read raises it, as does every Read after that.
// A stop (RunStopped) is raised at once.
#pragma once

#include <cstddef>
#include <exception>
#include <span>

#include "RecordFileReader.h"
#include "Structs.h"

namespace kor {

// The most records one Read hands back (256 MiB of records): a room larger than that is
// refused, as is an empty one.
inline constexpr std::size_t kMostRecordsPerBlockRead = std::size_t{1} << 24;

class RecordBlockReader {
 public:
  // Reads `bytes` from their start; each read of them asks for at most 1 MiB of records.
  RecordBlockReader(RecordBytes& bytes, RecordSource source);

  // Fills `room` with the next records in the record file's layout and gives how many; fewer
  // than the room holds only at the end of the file (0 from then on) or before a failure,
  // which the next Read raises. A room of no records or of more than
  // kMostRecordsPerBlockRead throws std::invalid_argument.
  std::size_t Read(std::span<FileRecord> room);

 private:
  RecordFileReader reader_;
  bool ended_ = false;
  std::exception_ptr failure_;
};

}  // namespace kor
