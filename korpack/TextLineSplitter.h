// Reading a history text line by line from bytes handed to it in pieces of any size.
//
// A line ends at a line feed; carriage returns are dropped wherever they stand (so CR LF, LF
// and a mixture all end lines, and a lone CR does not). A Ctrl-Z (code 26) ends the input
// wherever it stands. A last line without a line end is still a line; a line end at the very
// end does not begin another. Lines have no length limit.
//
// The reader knows nothing of where its bytes come from: its user asks for the room to fill
// (TextRoom), fills it and says how many bytes it stored (TextStored), whenever the reader
// says it needs more.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace kor {

// The bytes asked for in one read: many lines, so that most lines are read straight from the
// buffer and the system is called once for all of them, not once a line.
inline constexpr std::size_t kTextReadSize = 256 << 10;

struct TextLineSplitter {
  // Holds at most `capacity` bytes at a time (2 where fewer are asked for).
  explicit TextLineSplitter(std::size_t capacity = kTextReadSize);
  // Holds its bytes in `room`, lent by its user for the reader's whole life, with nothing of
  // its bytes relied on; where `room` holds fewer than 2 bytes, in a buffer of its own.
  explicit TextLineSplitter(std::span<char> room);

  const std::size_t Capacity;
  std::unique_ptr<char[]> OwnBuffer;  // empty while the bytes stand in lent room
  char* const Buffer;
  // Where the bytes stand: Buffer, or while the reader borrows them (BorrowText), its user's.
  const char* Data;
  std::size_t Begin = 0;       // first byte not yet taken
  std::size_t End = 0;         // end of the bytes stored
  bool DataEnded = false;      // nothing more is stored: end of data or a Ctrl-Z
  bool EndTold = false;        // InputEnded given: only the line the end closes is left
  bool LastTaken = false;      // that line taken too
  bool LineCarried = false;    // Pending holds the start of a line not yet ended
  bool LineInPending = false;  // the line last given stands in Pending
  std::string Pending;         // a line that began before the bytes now in the buffer
};

// What the reader did.
enum class TextLineStep {
  Line,        // a line was taken
  NeedsBytes,  // every line ended in the bytes stored was taken: store more
  InputEnded,  // the end of the data or a Ctrl-Z was reached; the line it closes comes next
  Ended,       // nothing is left
};

// The room after the bytes not yet taken (moved to the front first), for the next bytes; never
// empty. A line longer than the buffer moves to Pending to make room.
std::span<char> TextRoom(TextLineSplitter& reader);

// `count` bytes were stored at the start of the room TextRoom gave; 0 for the end of the data.
void TextStored(TextLineSplitter& reader, std::size_t count);

// Takes the next line into `raw`, its line feed consumed, carriage returns still in it. The view
// stays valid until the next call. InputEnded is given once, before the line that the end
// closes is taken, so that a user whose data cannot be trusted any more can raise there.
TextLineStep ReadRawLine(TextLineSplitter& reader, std::string_view& raw);

// The bytes stored and not yet taken, for a caller that reads whole lines straight from the
// buffer; empty while a line that began before them is not ended, and once the input ended.
// They are not yet searched for a Ctrl-Z: the caller takes only lines that it has read through
// and found free of one, and gives back how many bytes it took with TakeBufferedText.
inline std::string_view BufferedText(const TextLineSplitter& reader) {
  if (reader.LineCarried || reader.EndTold) return {};
  return {reader.Data + reader.Begin, reader.End - reader.Begin};
}
inline void TakeBufferedText(TextLineSplitter& reader, std::size_t count) { reader.Begin += count; }

// Reads the lines of `bytes` straight from them, without copying, where the reader holds no
// bytes not yet taken (false otherwise, and nothing changes); the bytes take the place of the
// buffer's, as if stored, until ReturnBorrowedText, which must come before TextRoom and before
// the bytes go away. A line that began before them goes on in them.
bool BorrowText(TextLineSplitter& reader, std::string_view bytes);

// Ends the borrowing: the borrowed bytes not yet taken (the start of a line) are copied into
// the reader.
void ReturnBorrowedText(TextLineSplitter& reader);

// The line's text: `raw` without its carriage returns (kept in `storage` where it must change).
std::string_view LineText(std::string_view raw, std::string& storage);

}  // namespace kor
