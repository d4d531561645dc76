// Reading history text held in memory into records, by exactly the rules korpack reads a
// history text file by, through the same readers.
//
// The text's lines: a line ends at a line feed; carriage returns are dropped wherever they
// stand (so CR LF, LF and a mixture all end lines); a Ctrl-Z (code 26) ends the text wherever
// it stands; a last line without a line end is still a line. Each line gives one record by
// the field rules of ParseHistoryLine (HistoryLineFields.h).
//
// Use: hand over the text in pieces of any size with Feed (or read into Room and say how much
// with Stored), take the records with Next until it gives an empty block, and after the last
// piece call Finish and take the rest the same way:
//
//   kor::HistoryTextParser reader(kor::kRecordsPerBlock);
//   reader.Feed(piece);
//   for (auto block = reader.Next(); !block.empty(); block = reader.Next()) Use(block);
//   reader.Finish();
//   for (auto block = reader.Next(); !block.empty(); block = reader.Next()) Use(block);
//
// Contracts (a call that breaks one throws std::logic_error and changes nothing):
//   - Pieces fed one after another are read in order, all of them, whether or not the blocks of
//     the earlier ones were taken in between; every piece must stay as it is until Next has
//     given an empty block.
//   - No bytes follow Finish: Feed, Room or Stored after it throws, and the bytes give no record.
//   - Feed and Room/Stored are two ways of handing over bytes. Room or Stored while bytes given
//     by Feed are not all read (before Next has given an empty block) throws; one after the
//     other, each once Next has given an empty block, they may be mixed.
//   - Stored counts no more bytes than the room that Room gave.
//
// A reader keeps no state but its own and reads no global settings: each thread may use a
// reader of its own; one reader must not be used by two threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "Structs.h"

namespace kor {

class HistoryTextParser {
 public:
  // Hands back blocks of at most `blockRecords` (at least 1) records.
  explicit HistoryTextParser(std::size_t blockRecords = kRecordsPerBlock);
  // The same, holding at most `textBytes` (at least 2) bytes of text at a time rather than
  // 256 KiB: a text that is known to be small is read in a buffer of its size. Lines longer
  // than the buffer are still read whole.
  HistoryTextParser(std::size_t blockRecords, std::size_t textBytes);
  ~HistoryTextParser();
  HistoryTextParser(HistoryTextParser&&) noexcept;
  HistoryTextParser& operator=(HistoryTextParser&&) noexcept;

  // The next bytes of the text, after those of every piece fed before. They are not copied
  // here: they must stay as they are until Next has given an empty block. Bytes after a Ctrl-Z
  // are ignored. Throws std::logic_error after Finish.
  void Feed(std::string_view bytes);

  // Room in the reader's own buffer for the next bytes, for a caller that reads them straight
  // into it (such as from a file); Stored then says how many it put at the room's start (no
  // more than the room holds). The room is never empty. Either throws std::logic_error after
  // Finish, or while bytes given by Feed are not all read.
  std::span<char> Room();
  void Stored(std::size_t count);

  // No bytes follow: the last line, even without a line end, can now be read.
  void Finish();

  // The records of the next lines, in order; valid until the next call. An empty block: every
  // line of the bytes handed over is read (feed more, or Finish), or the text has ended. The
  // text's last line, the one its end closes (the end of the data or a Ctrl-Z), comes only
  // after Finish, so that a caller can look at its source once more before that line counts.
  // A line that fails raises its EConvertError, with the message korpack reports and with
  // Line() (1-based) and Field() set; the records of the lines before it are all handed back
  // first, and every later call raises the same error again.
  std::span<const HistoryRecord> Next();

  // Next, with the records in the record file's layout, for a caller that writes them to a record
  // file as they stand. Either call takes the next block.
  std::span<const FileRecord> NextFileRecords();

  // True once Next has reached the end of the text (the end of the data after Finish, or a
  // Ctrl-Z): no more bytes are needed, and only the line that the end closes is left.
  bool EndSeen() const;

  // True once the text has ended (Finish, or a Ctrl-Z) and Next has handed back its last
  // records.
  bool Ended() const;

  // How many records have been handed back so far.
  std::uint64_t RecordsRead() const;

  struct State;

 private:
  // A reader whose buffers are lent by korpack's conversion (HistoryTextFileReading.h).
  friend HistoryTextParser HistoryTextParserInRoom(std::span<char> textRoom,
                                                   std::span<FileRecord> recordRoom);
  explicit HistoryTextParser(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;
};

// The records of a whole text held in memory; the first failing line raises as Next does.
std::vector<HistoryRecord> ReadHistoryText(std::string_view text);

}  // namespace kor
