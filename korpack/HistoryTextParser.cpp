#include "HistoryTextParser.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include "ConverterErrors.h"
#include "HistoryLineConversion.h"
#include "TextLineSplitter.h"

namespace kor {

struct HistoryTextParser::State {
  explicit State(std::size_t blockRecords) : Block(blockRecords) {}
  State(std::size_t blockRecords, std::size_t textBytes) : Reader(textBytes), Block(blockRecords) {}
  State(std::span<char> textRoom, std::span<FileRecord> recordRoom)
      : Reader(textRoom), Block(recordRoom) {}

  TextLineSplitter Reader;
  RecordBlock Block;
  // The block's records in the host's layout, for Next.
  std::vector<HistoryRecord> Host;
  // The pieces handed over by Feed and not yet stored in the reader, in order, from Pieces[First]
  // (the first of them may have lost bytes from its front already).
  std::vector<std::string_view> Pieces;
  std::size_t First = 0;
  bool Finished = false;       // Finish was called
  bool EndStored = false;      // the end of the data was given to the reader
  bool EndSeen = false;        // the end of the text was reached: only its last line is left
  bool Ended = false;          // every line is converted
  std::exception_ptr Failure;  // the failing line's error, raised by every later call
};

namespace {

// The first waiting piece is stored in the reader or read from: the next one comes first.
void TakePiece(HistoryTextParser::State& state) {
  if (++state.First == state.Pieces.size()) {
    state.Pieces.clear();
    state.First = 0;
  }
}

}  // namespace

HistoryTextParser::HistoryTextParser(std::size_t blockRecords)
    : state_(std::make_unique<State>(blockRecords)) {}
HistoryTextParser::HistoryTextParser(std::size_t blockRecords, std::size_t textBytes)
    : state_(std::make_unique<State>(blockRecords, textBytes)) {}
HistoryTextParser::HistoryTextParser(std::unique_ptr<State> state) : state_(std::move(state)) {}
HistoryTextParser::~HistoryTextParser() = default;
HistoryTextParser::HistoryTextParser(HistoryTextParser&&) noexcept = default;
HistoryTextParser& HistoryTextParser::operator=(HistoryTextParser&&) noexcept = default;

namespace {

// True while bytes handed over by Feed are not all read: some wait in pieces, or the reader
// reads from a piece and has not taken all of it yet.
bool FedBytesUnread(const HistoryTextParser::State& state) {
  return state.First != state.Pieces.size() || state.Reader.Data != state.Reader.Buffer;
}

void RefuseAfterFinish(const HistoryTextParser::State& state, const char* call) {
  if (state.Finished) {
    throw std::logic_error(std::string("HistoryTextParser: ") + call +
                           " after Finish: no bytes may follow Finish");
  }
}

void RefuseWhileFedBytesUnread(const HistoryTextParser::State& state) {
  if (FedBytesUnread(state)) {
    throw std::logic_error(
        "HistoryTextParser: Room/Stored while bytes given by Feed are not all read: take the "
        "blocks with Next until it gives an empty block before handing over bytes through "
        "Room/Stored");
  }
}

}  // namespace

void HistoryTextParser::Feed(std::string_view bytes) {
  State& state = *state_;
  RefuseAfterFinish(state, "Feed");
  if (bytes.empty() || state.Reader.DataEnded) return;
  state.Pieces.push_back(bytes);
}

std::span<char> HistoryTextParser::Room() {
  State& state = *state_;
  RefuseAfterFinish(state, "Room");
  RefuseWhileFedBytesUnread(state);
  return TextRoom(state.Reader);
}

void HistoryTextParser::Stored(std::size_t count) {
  State& state = *state_;
  RefuseAfterFinish(state, "Stored");
  RefuseWhileFedBytesUnread(state);
  // A count of 0 would end the data; the end is given by Finish only.
  if (count == 0 || state.Reader.DataEnded) return;
  const std::span<char> room = TextRoom(state.Reader);
  if (count > room.size()) {
    throw std::logic_error("HistoryTextParser: Stored says more bytes than Room gave room for");
  }
  TextStored(state.Reader, count);
}

void HistoryTextParser::Finish() { state_->Finished = true; }

std::span<const HistoryRecord> HistoryTextParser::Next() {
  const std::span<const FileRecord> records = NextFileRecords();
  std::vector<HistoryRecord>& host = state_->Host;
  // Made at the first block, for a block's worth: records are added without clearing room.
  if (host.capacity() < records.size()) host.reserve(state_->Block.Capacity);
  host.clear();
  for (const FileRecord& record : records) host.push_back(DecodeHistoryRecord(record.Bytes));
  return host;
}

std::span<const FileRecord> HistoryTextParser::NextFileRecords() {
  State& state = *state_;
  if (state.Failure) std::rethrow_exception(state.Failure);
  RecordBlock& block = state.Block;
  EmptyRecordBlock(block);
  try {
    while (!state.Ended) {
      // The line that the end of the text closes waits for Finish, in the reader's own bytes:
      // the caller's may go once Next has given an empty block.
      if (state.EndSeen && !state.Finished) {
        ReturnBorrowedText(state.Reader);
        break;
      }
      const ConversionStep step = ConvertHistoryLines(state.Reader, block);
      if (step == ConversionStep::BlockFull) break;
      if (step == ConversionStep::Ended) {
        state.Ended = true;
      } else if (step == ConversionStep::InputEnded) {
        state.EndSeen = true;
        // Nothing after the end of the text is read: the pieces that wait may go.
        state.Pieces.clear();
        state.First = 0;
      } else if (step == ConversionStep::NeedsBytes) {
        // The start of a line the borrowed bytes leave is kept; the caller's bytes may go.
        ReturnBorrowedText(state.Reader);
        if (state.First != state.Pieces.size()) {
          std::string_view& piece = state.Pieces[state.First];
          if (BorrowText(state.Reader, piece)) {
            // Read straight from the caller's bytes.
            TakePiece(state);
            continue;
          }
          // A line that began before: its bytes up to its line end join it, after which the
          // rest can be borrowed.
          const std::span<char> room = TextRoom(state.Reader);
          const std::size_t lineEnd = piece.find('\n');
          const std::size_t count =
              std::min(room.size(), lineEnd == std::string_view::npos ? piece.size() : lineEnd + 1);
          std::memcpy(room.data(), piece.data(), count);
          TextStored(state.Reader, count);
          piece.remove_prefix(count);
          if (piece.empty()) TakePiece(state);
        } else if (state.Finished && !state.EndStored) {
          state.EndStored = true;
          TextStored(state.Reader, 0);
        } else {
          break;
        }
      }
    }
  } catch (const EConvertError&) {
    state.Failure = std::current_exception();
    // The records of the lines before the failing one are handed back first.
    if (block.Count == 0) throw;
  }
  return {block.Records, block.Count};
}

bool HistoryTextParser::EndSeen() const { return state_->EndSeen; }

bool HistoryTextParser::Ended() const { return state_->Ended; }

std::uint64_t HistoryTextParser::RecordsRead() const {
  return state_->Block.Emptied + state_->Block.Count;
}

HistoryTextParser HistoryTextParserInRoom(std::span<char> textRoom,
                                          std::span<FileRecord> recordRoom) {
  return HistoryTextParser(std::make_unique<HistoryTextParser::State>(textRoom, recordRoom));
}

std::vector<HistoryRecord> ReadHistoryText(std::string_view text) {
  HistoryTextParser reader;
  reader.Feed(text);
  reader.Finish();
  std::vector<HistoryRecord> records;
  for (auto block = reader.Next(); !block.empty(); block = reader.Next()) {
    records.insert(records.end(), block.begin(), block.end());
  }
  return records;
}

}  // namespace kor
