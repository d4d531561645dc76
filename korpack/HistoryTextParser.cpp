#include "HistoryTextParser.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "ConverterErrors.h"
#include "HistoryLineConversion.h"
#include "TextLineSplitter.h"

namespace kor {

struct HistoryTextParser::State {
  explicit State(std::size_t blockRecords) : Block(blockRecords) {}

  TextLineSplitter Reader;
  RecordBlock Block;
  std::string_view Fed;        // bytes handed over and not yet stored in the reader
  bool Finished = false;       // Finish was called
  bool EndStored = false;      // the end of the data was given to the reader
  bool EndSeen = false;        // the end of the text was reached: only its last line is left
  bool Ended = false;          // every line is converted
  std::exception_ptr Failure;  // the failing line's error, raised by every later call
};

HistoryTextParser::HistoryTextParser(std::size_t blockRecords)
    : state_(std::make_unique<State>(blockRecords)) {}
HistoryTextParser::~HistoryTextParser() = default;
HistoryTextParser::HistoryTextParser(HistoryTextParser&&) noexcept = default;
HistoryTextParser& HistoryTextParser::operator=(HistoryTextParser&&) noexcept = default;

void HistoryTextParser::Feed(std::string_view bytes) {
  State& state = *state_;
  if (state.Finished || state.Reader.DataEnded) return;
  state.Fed = bytes;
}

std::span<char> HistoryTextParser::Room() {
  ReturnBorrowedText(state_->Reader);
  return TextRoom(state_->Reader);
}

void HistoryTextParser::Stored(std::size_t count) {
  State& state = *state_;
  // A count of 0 would end the data; the end is given by Finish only.
  if (count == 0 || state.Finished || state.Reader.DataEnded) return;
  const std::span<char> room = TextRoom(state.Reader);
  TextStored(state.Reader, std::min(count, room.size()));
}

void HistoryTextParser::Finish() { state_->Finished = true; }

std::span<const HistoryRecord> HistoryTextParser::Next() {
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
      } else if (step == ConversionStep::NeedsBytes) {
        // The start of a line the borrowed bytes leave is kept; the caller's bytes may go.
        ReturnBorrowedText(state.Reader);
        if (!state.Fed.empty()) {
          if (BorrowText(state.Reader, state.Fed)) {
            // Read straight from the caller's bytes.
            state.Fed = {};
            continue;
          }
          // A line that began before: its bytes up to its line end join it, after which the
          // rest can be borrowed.
          const std::span<char> room = TextRoom(state.Reader);
          const std::size_t lineEnd = state.Fed.find('\n');
          const std::size_t count = std::min(
              room.size(), lineEnd == std::string_view::npos ? state.Fed.size() : lineEnd + 1);
          std::memcpy(room.data(), state.Fed.data(), count);
          TextStored(state.Reader, count);
          state.Fed.remove_prefix(count);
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
  if constexpr (std::endian::native != std::endian::little) {
    // The block holds the record file's layout: in place into the host's.
    for (std::size_t i = 0; i < block.Count; ++i) {
      unsigned char bytes[kHistoryRecordSize];
      std::memcpy(bytes, &block.Records[i], sizeof bytes);
      block.Records[i] = DecodeHistoryRecord(bytes);
    }
  }
  return {block.Records.get(), block.Count};
}

bool HistoryTextParser::EndSeen() const { return state_->EndSeen; }

bool HistoryTextParser::Ended() const { return state_->Ended; }

std::uint64_t HistoryTextParser::RecordsRead() const {
  return state_->Block.Emptied + state_->Block.Count;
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
