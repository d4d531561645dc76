#include "HistoryTextWriter.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "ConverterErrors.h"
#include "HistoryLineText.h"
#include "HistoryLineTextFast.h"
#include "HistoryRecordBytes.h"
#include "HistoryTextWriting.h"

namespace kor {

namespace {

// Records are written in blocks of at most kRecordsPerBlock, and of lines of at most about
// 1 MiB in all, so that the room made for their lines stays small whatever the designators'
// length.
constexpr std::size_t kBlockBytes = 1 << 20;
// The longest line under settings of ordinary designators (at most 8 bytes each).
constexpr std::size_t kOrdinaryLine = 64;

}  // namespace

struct HistoryTextWriter::State {
  explicit State(const TimeTextSettings& settings)
      : Settings(settings), Cache(Settings), LongestLine(LongestHistoryLine(Settings)) {}

  const TimeTextSettings Settings;
  HistoryLineCache Cache;  // points at Settings, which stays where it is with the state
  const std::size_t LongestLine;
  std::unique_ptr<char[]> OwnBuffer;  // empty while the text stands in lent room
  char* Buffer = nullptr;
  std::size_t Capacity = 0;
  std::size_t Size = 0;

  // Room for `more` bytes after the text.
  void Reserve(std::size_t more) {
    if (Capacity - Size >= more) return;
    const std::size_t capacity = std::max(Size + more, Capacity * 2);
    auto buffer = std::make_unique_for_overwrite<char[]>(capacity);
    if (Size != 0) std::memcpy(buffer.get(), Buffer, Size);
    OwnBuffer = std::move(buffer);
    Buffer = OwnBuffer.get();
    Capacity = capacity;
  }
};

namespace {

const TimeTextSettings& Checked(const TimeTextSettings& settings) {
  CheckTimeTextSettings(settings);
  return settings;
}

}  // namespace

HistoryTextWriter::HistoryTextWriter(const TimeTextSettings& settings)
    : state_(std::make_unique<State>(Checked(settings))) {}
HistoryTextWriter::~HistoryTextWriter() = default;
HistoryTextWriter::HistoryTextWriter(HistoryTextWriter&&) noexcept = default;
HistoryTextWriter& HistoryTextWriter::operator=(HistoryTextWriter&&) noexcept = default;

void HistoryTextWriter::Write(std::span<const HistoryRecord> records) {
  State& state = *state_;
  // Lines of ordinary length: the room for all of them at once, so that the text is not moved
  // as it grows (room not yet written costs no memory on the systems built for).
  if (state.LongestLine <= kOrdinaryLine &&
      records.size() <= (SIZE_MAX - kHistoryLineOverrun - state.Size) / state.LongestLine) {
    state.Reserve(records.size() * state.LongestLine + kHistoryLineOverrun);
  }
  std::size_t next = 0;
  std::vector<unsigned char> encoded;
  const auto read = [&](std::size_t most) {
    const std::span<const HistoryRecord> piece =
        records.subspan(next, std::min(most, records.size() - next));
    next += piece.size();
    if constexpr (std::endian::native == std::endian::little) {
      // The host's layout is the record file's.
      return std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(piece.data()),
                                            piece.size_bytes());
    }
    encoded.resize(piece.size() * kHistoryRecordSize);
    EncodeHistoryRecords(piece, encoded);
    return std::span<const unsigned char>(encoded);
  };
  WriteHistoryTextBlocks(*this, read, nullptr);
}

std::size_t HistoryTextBlocks::MostRecords(const HistoryTextWriter& writer) {
  return std::clamp<std::size_t>(kBlockBytes / writer.state_->LongestLine, 1, kRecordsPerBlock);
}

void HistoryTextBlocks::LendRoom(HistoryTextWriter& writer, std::span<char> room) {
  HistoryTextWriter::State& state = *writer.state_;
  // Only a writer with no text yet takes room, and only room larger than its own.
  if (state.Size != 0 || room.size() <= state.Capacity) return;
  state.OwnBuffer.reset();
  state.Buffer = room.data();
  state.Capacity = room.size();
}

void HistoryTextBlocks::Reserve(HistoryTextWriter& writer, std::size_t records) {
  HistoryTextWriter::State& state = *writer.state_;
  state.Reserve(records * state.LongestLine + kHistoryLineOverrun);
}

void HistoryTextBlocks::Append(HistoryTextWriter& writer, std::span<const unsigned char> bytes) {
  HistoryTextWriter::State& state = *writer.state_;
  const std::size_t count = HistoryRecordCount(bytes.size());
  // Each line, and what the line writer may overwrite past the last one's end.
  state.Reserve(count * state.LongestLine + kHistoryLineOverrun);
  char* const begin = state.Buffer;
  char* out = begin + state.Size;
  try {
    AppendHistoryLines(out, bytes.data(), count, state.Cache);
  } catch (const EConvertError&) {
    // The complete lines before the refused record stay.
    state.Size = static_cast<std::size_t>(out - begin);
    throw;
  }
  state.Size = static_cast<std::size_t>(out - begin);
}

std::string_view HistoryTextWriter::Text() const { return {state_->Buffer, state_->Size}; }

void HistoryTextWriter::Clear() { state_->Size = 0; }

std::string HistoryTextWriter::Take() {
  std::string text(Text());
  Clear();
  return text;
}

const TimeTextSettings& HistoryTextWriter::Settings() const { return state_->Settings; }

std::string WriteHistoryText(std::span<const HistoryRecord> records,
                             const TimeTextSettings& settings) {
  HistoryTextWriter writer(settings);
  writer.Write(records);
  return writer.Take();
}

}  // namespace kor
