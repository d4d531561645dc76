// Reading a history text file line by line.
//
// A line ends at a line feed; carriage returns are dropped wherever they stand (so CR LF, LF
// and a mixture all end lines, and a lone CR does not). A Ctrl-Z (code 26) ends the input
// wherever it stands. A last line without a line end is still a line; a line end at the very
// end does not begin another. Lines have no length limit.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace kor {

// Where the reader's bytes come from.
class TextSource {
 public:
  virtual ~TextSource() = default;

  // Fills `buffer` with up to `size` bytes and gives how many it stored, 0 at the end.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;

  // Told once that the input has ended, where a read gave 0 or at a Ctrl-Z, before the line
  // that the end closes is taken: a source whose data cannot be trusted any more raises here.
  virtual void InputEnded() {}
};

// The bytes asked for in one read: many lines, so that most lines are read straight from the
// buffer and the system is called once for all of them, not once a line.
inline constexpr std::size_t kTextReadSize = 256 << 10;

struct TextLineReader {
  // Reads from `source`, at most `capacity` bytes at a time (2 where fewer are asked for).
  explicit TextLineReader(TextSource& source, std::size_t capacity = kTextReadSize);

  TextSource& Source;
  const std::size_t Capacity;
  std::unique_ptr<char[]> Buffer;
  std::size_t Begin = 0;   // first byte not yet taken
  std::size_t End = 0;     // end of the bytes read
  bool DataEnded = false;  // nothing more will be read: end of data or a Ctrl-Z
  std::string Pending;     // start of a line that began before the bytes now in the buffer
};

// Takes the next line, its line feed consumed, carriage returns still in it. The view stays
// valid until the next call. False at the end of the input.
bool ReadRawLine(TextLineReader& reader, std::string_view& raw);

// The bytes read and not yet taken, for a caller that reads whole lines straight from the
// buffer. They are not yet searched for a Ctrl-Z: the caller takes only lines that it has read
// through and found free of one, and gives back how many bytes it took with TakeBufferedText.
inline std::string_view BufferedText(const TextLineReader& reader) {
  return {reader.Buffer.get() + reader.Begin, reader.End - reader.Begin};
}
inline void TakeBufferedText(TextLineReader& reader, std::size_t count) { reader.Begin += count; }

// The line's text: `raw` without its carriage returns (kept in `storage` where it must change).
std::string_view LineText(std::string_view raw, std::string& storage);

}  // namespace kor
