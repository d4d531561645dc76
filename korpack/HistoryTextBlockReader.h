// Reading a history text from a source of bytes in blocks of as many records as the caller
// asks for, through a HistoryTextParser (so by exactly korpack's reading and field rules), for
// a caller that takes the records a block at a time rather than all at once.
//
// Each Read fills the caller's room with the next records: a full room, except at the end of
// the text and before a failing line. A failure (a failing line, a failed read, a file that
// another process changed) is raised only once every record before it has been handed back:
// the Read that meets it gives the records before it, and the next Read raises it, as does
// every Read after that. A stop (RunStopped) is raised at once.
#pragma once

#include <cstddef>
#include <exception>
#include <span>

#include "HistoryTextParser.h"
#include "Platform.h"
#include "Structs.h"

namespace kor {

// Where a history text's bytes come from.
class TextBytes {
 public:
  virtual ~TextBytes() = default;

  // Fills `buffer` with up to `size` bytes from where the last read ended and gives how many
  // it stored; 0 at the end of the data.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;

  // Called once the end of the data is reached, before the line that the end closes counts:
  // raises where the bytes read can no longer be trusted.
  virtual void CheckEnd() {}
};

// An open history text file, read through the file layer. A regular file whose version is no
// longer `atOpen` when its end is reached raises EInOutError 32, as korpack refuses it.
class TextFileBytes final : public TextBytes {
 public:
  TextFileBytes(FileHandle file, const FileVersion& atOpen) : file_(file), atOpen_(atOpen) {}

  std::size_t Read(char* buffer, std::size_t size) override;
  void CheckEnd() override;

 private:
  FileHandle file_;
  FileVersion atOpen_;
};

// The most records one Read hands back (256 MiB of records): a room larger than that is
// refused, as is an empty one.
inline constexpr std::size_t kMostRecordsPerRead = std::size_t{1} << 24;

class HistoryTextBlockReader {
 public:
  explicit HistoryTextBlockReader(TextBytes& bytes) : bytes_(bytes) {}

  // Fills `room` with the next records in the record file's layout and gives how many; fewer
  // than the room holds only at the end of the text (0 from then on) or before a failure,
  // which the next Read raises. A room of no records or of more than kMostRecordsPerRead
  // throws std::invalid_argument.
  std::size_t Read(std::span<FileRecord> room);

  // How many lines have been converted into records so far.
  std::uint64_t RecordsRead() const { return parser_.RecordsRead(); }

 private:
  // The parser's next block, reading more bytes as it needs them; empty at the end.
  std::span<const FileRecord> NextBlock();

  TextBytes& bytes_;
  HistoryTextParser parser_;
  std::span<const FileRecord> pending_;  // records of the parser's block not yet handed back
  bool finished_ = false;                // the end of the data was reached and checked
  std::exception_ptr failure_;           // what ended the text, raised at the next Read
};

}  // namespace kor
