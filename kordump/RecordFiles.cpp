/*
 * Reads record files into decoded blocks or raw bytes, and writes them from spans of records in
 * blocks of kRecordsPerBlock. Reading goes through RecordFileReader over RecordFileBytes; a
 * regular file is read as a File and anything else as a Stream. Writing keeps a State behind the
 * writer, whose Usable flag orders the calls: Writes, then one Close. Each entry point runs its
 * work inside NamingTheFile, so every ConverterError it raises carries the caller's name.
 */
#include "RecordFiles.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "ConverterErrors.h"
#include "HistoryRecordBytes.h"
#include "OutputFile.h"
#include "Platform.h"
#include "RecordFileReader.h"
#include "ScopedFile.h"

namespace kor {

namespace {

// Runs `work`, and gives any ConverterError it raises the file's name.
template <typename Work>
auto NamingTheFile(const std::string& name, Work work) {
  // The error is caught by reference and rethrown with a bare throw, so the same object keeps its
  // dynamic type and now its file name.
  try {
    return work();
  } catch (ConverterError& error) {
    error.SetFile(name);
    throw;
  }
}

}  // namespace

// Each block of decoded records is handed to `take` before the next read, and `block` is reused.
// Only the first `count` entries are passed, so entries left over from a longer earlier block are
// never seen.
void ReadRecordFile(const std::string& name,
                    const std::function<void(std::span<const HistoryRecord>)>& take,
                    StopCheck* stop) {
  NamingTheFile(name, [&] {
    ScopedFile file(OpenInputFile(name, FileUse::RecordInput, stop));
    // A FIFO or a device has no size to end at: its records are read as they arrive.
    const RecordSource source =
        FileVersionOf(file.Handle).Regular ? RecordSource::File : RecordSource::Stream;
    RecordFileBytes bytes(file.Handle, stop);
    RecordFileReader reader(bytes, source);
    std::vector<HistoryRecord> block(kRecordsPerBlock);
    for (std::span<const unsigned char> read = reader.Read(kRecordsPerBlock); !read.empty();
         read = reader.Read(kRecordsPerBlock)) {
      const std::size_t count = read.size() / kHistoryRecordSize;
      DecodeHistoryRecords(read, block);
      take(std::span<const HistoryRecord>(block.data(), count));
      if (stop != nullptr) (*stop)();
    }
    file.Close();
  });
}

// The size found at open sizes the room and the first read. Every later read asks the size again,
// so records appended meanwhile are still read.
void ReadRecordFileInto(const std::string& name, RecordFileRoom& room, StopCheck* stop) {
  // The most bytes one read of a file stores, so that a stop is looked at between reads.
  constexpr std::size_t kMostBytesPerRead = std::size_t{16} << 20;
  NamingTheFile(name, [&] {
    const OpenedFile opened = OpenInput(name, FileUse::RecordInput, stop);
    ScopedFile file(opened.Handle);
    RecordFileBytes bytes(file.Handle, opened.Version.Size, stop);
    if (opened.Version.Regular) {
      // Its own buffer is never used: every record is read into the caller's room.
      RecordFileReader reader(bytes, RecordSource::File, 1);
      // With a size of 3 records and 9 bytes, `whole` is 3 records and Reserve is told 4 records:
      // the extra one is the room for the read that finds the end.
      const std::uint64_t whole = opened.Version.Size / kHistoryRecordSize * kHistoryRecordSize;
      room.Reserve(static_cast<std::size_t>(
          std::min<std::uint64_t>(whole, std::numeric_limits<std::size_t>::max() / 2) +
          kHistoryRecordSize));
      for (;;) {
        // Asking for at least one record of room keeps ReadInto from raising invalid_argument.
        // Capping each read at 16 MiB means a stop is checked at least once per 16 MiB.
        const std::span<unsigned char> into = room.Room(kHistoryRecordSize);
        const std::size_t stored =
            reader.ReadInto(into.first(std::min(into.size(), kMostBytesPerRead)));
        if (stored == 0) break;
        room.Stored(stored);
        if (stop != nullptr) (*stop)();
      }
    } else {
      // A FIFO or a device has no size to end at: its records are read as they arrive.
      RecordFileReader reader(bytes, RecordSource::Stream);
      for (std::span<const unsigned char> read = reader.Read(kRecordsPerBlock); !read.empty();
           read = reader.Read(kRecordsPerBlock)) {
        std::memcpy(room.Room(read.size()).data(), read.data(), read.size());
        room.Stored(read.size());
        if (stop != nullptr) (*stop)();
      }
    }
    file.Close();
  });
}

// The callback appends every block to `records` before the next read reuses the block.
std::vector<HistoryRecord> ReadRecordFile(const std::string& name) {
  std::vector<HistoryRecord> records;
  ReadRecordFile(name, [&records](std::span<const HistoryRecord> block) {
    records.insert(records.end(), block.begin(), block.end());
  });
  return records;
}

struct RecordFileWriter::State {
  std::string Name;
  StopCheck* Stop;
  ScopedFile File;
  // The most bytes of whole records one write carries to a pipe or a FIFO; 0 for a file.
  std::size_t PipeLimit = 0;
  std::uint64_t Size = 0;
  // Write sets this false before its first block and true only after its last, so a stop or a
  // write failure leaves it false.
  bool Usable = true;
  std::vector<unsigned char> Bytes;

  State(const std::string& name, StopCheck* stop, MemoryRange source)
      : Name(name),
        Stop(stop),
        File(CreateOutputFile(name, FileUse::RecordOutput, kNoFile, stop, source)) {}
};

RecordFileWriter::RecordFileWriter(const std::string& name, StopCheck* stop, MemoryRange source) {
  // The State is built inside NamingTheFile, so a failure to create the file or ask its pipe limit
  // names the file.
  NamingTheFile(name, [&] {
    state_ = std::make_unique<State>(name, stop, source);
    state_->PipeLimit = PipeWriteLimit(state_->File.Handle);
  });
}

RecordFileWriter::~RecordFileWriter() = default;

void RecordFileWriter::Write(std::span<const HistoryRecord> records) {
  State& state = *state_;
  if (!state.Usable) {
    throw std::logic_error("RecordFileWriter::Write of " + state.Name +
                           " after Close or after a failed Write");
  }
  NamingTheFile(state.Name, [&] {
    state.Usable = false;
    for (std::size_t first = 0; first < records.size(); first += kRecordsPerBlock) {
      if (state.Stop != nullptr) (*state.Stop)();
      const std::span<const HistoryRecord> block =
          records.subspan(first, std::min(kRecordsPerBlock, records.size() - first));
      // `Bytes` is resized and reused for every block, so a Write allocates at most once per
      // growth.
      state.Bytes.resize(block.size() * kHistoryRecordSize);
      EncodeHistoryRecords(block, state.Bytes);
      const WriteOutcome outcome = AppendWholeUnits(
          state.File.Handle, state.Size, reinterpret_cast<const char*>(state.Bytes.data()),
          state.Bytes.size(), WholeRecords, state.PipeLimit, state.Stop);
      if (outcome.Code != 0) RaiseWriteFailure(outcome.Code);
    }
    state.Usable = true;
  });
}

void RecordFileWriter::Close() {
  State& state = *state_;
  if (!state.Usable) {
    throw std::logic_error("RecordFileWriter::Close of " + state.Name +
                           " after Close or after a failed Write");
  }
  // Usable is cleared before the close, so a close that fails also makes any later Write or Close
  // raise logic_error.
  state.Usable = false;
  NamingTheFile(state.Name, [&] { state.File.Close(); });
}

// No stop is given. The explicit Close is the checked one, so a failing close raises here.
void WriteRecordFile(const std::string& name, std::span<const HistoryRecord> records) {
  RecordFileWriter writer(name);
  writer.Write(records);
  writer.Close();
}

}  // namespace kor
