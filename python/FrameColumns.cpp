#include "FrameColumns.h"

#include <pybind11/numpy.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <vector>

#include "ConverterErrors.h"
#include "FileNameArgument.h"
#include "HistoryRecordBytes.h"
#include "HistoryTextFileReading.h"
#include "HistoryTextParser.h"
#include "InterruptCheck.h"
#include "Platform.h"
#include "PythonErrors.h"
#include "RecordArray.h"
#include "RecordFiles.h"
#include "RecordMoments.h"
#include "ScopedFile.h"
#include "Structs.h"
#include "TextLineSplitter.h"

namespace kor::python {

namespace py = pybind11;

namespace {

// A column of `Width` values of T a record, grown by half again as records come and handed to
// numpy as it stands: pages beyond the records are never written and cost nothing.
template <typename T, std::size_t Width>
class GrowingColumn {
 public:
  GrowingColumn() = default;
  GrowingColumn(const GrowingColumn&) = delete;
  GrowingColumn& operator=(const GrowingColumn&) = delete;
  ~GrowingColumn() { std::free(values_); }

  // Room for `count` more records, at the column's end.
  std::span<T> Room(std::size_t count) {
    if (capacity_ - size_ < count) {
      constexpr std::size_t kFirstRecords = 4096;
      const std::size_t capacity =
          std::max({size_ + count, capacity_ + capacity_ / 2, kFirstRecords});
      if (capacity > std::numeric_limits<std::size_t>::max() / (Width * sizeof(T))) {
        throw std::bad_alloc();
      }
      void* moved = std::realloc(values_, capacity * Width * sizeof(T));
      if (moved == nullptr) throw std::bad_alloc();
      values_ = static_cast<T*>(moved);
      capacity_ = capacity;
    }
    return {values_ + size_ * Width, count * Width};
  }
  void Stored(std::size_t count) { size_ += count; }

  // Room for `count` records in all, taken at once.
  void Reserve(std::size_t count) {
    if (count > capacity_) {
      Room(count - size_);
    }
  }

  // The column as an array of `dtype`, shape (records,) or (records, Width); numpy owns the
  // memory from here.
  py::array Take(const py::dtype& dtype) {
    const std::size_t keep = std::max<std::size_t>(size_, 1) * Width * sizeof(T);
    void* kept = std::realloc(values_, keep);
    if (kept == nullptr) throw std::bad_alloc();
    values_ = nullptr;
    py::capsule owner(kept, [](void* values) { std::free(values); });
    std::vector<py::ssize_t> shape{static_cast<py::ssize_t>(size_)};
    if (Width > 1) shape.push_back(static_cast<py::ssize_t>(Width));
    size_ = capacity_ = 0;
    return py::array(dtype, shape, {}, kept, owner);
  }

 private:
  T* values_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// The columns of the records read so far, and where the current file's started.
struct Columns {
  GrowingColumn<std::int64_t, 1> Moments;
  GrowingColumn<std::int32_t, 2> Values;
  std::uint64_t FileRecords = 0;

  void Append(std::span<const HistoryRecord> records) {
    // RecordMoments gives a refused record's index in its file.
    RecordMoments(records, Moments.Room(records.size()), FileRecords);
    const std::span<std::int32_t> values = Values.Room(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
      values[2 * i] = records[i].Value1;
      values[2 * i + 1] = records[i].Value2;
    }
    Moments.Stored(records.size());
    Values.Stored(records.size());
    FileRecords += records.size();
  }
};

// One room for the text and the blocks of every history text of a call, as korpack's own run
// uses for all its inputs: a partition of many small files takes it once. Left unwritten
// (the reader writes before it reads), so that a small file's reads touch only the pages
// they fill.
struct TextRooms {
  std::unique_ptr<char[]> Text{new char[kTextReadSize]};
  std::unique_ptr<FileRecord[]> Blocks{new FileRecord[kRecordsPerBlock]};
};

void ReadTextInto(const std::string& name, TextRooms& rooms, Columns& columns, StopCheck* stop) {
  ScopedFile file(OpenInputFile(name, FileUse::TextInput, stop));
  const FileVersion atOpen = FileVersionOf(file.Handle);
  HistoryTextParser reader = HistoryTextParserInRoom(
      std::span(rooms.Text.get(), kTextReadSize), std::span(rooms.Blocks.get(), kRecordsPerBlock));
  ReadHistoryTextFile(
      file.Handle, atOpen, reader,
      [&columns](std::span<const HistoryRecord> block) { columns.Append(block); }, stop);
  file.Close();
}

}  // namespace

py::tuple ReadFrameColumns(const std::string& kind, const py::sequence& files,
                           std::uint64_t expectedBytes) {
  if (kind != "asc" && kind != "fxh") {
    throw py::value_error("kind must be \"asc\" or \"fxh\", not \"" + kind + "\"");
  }
  const bool texts = kind == "asc";
  std::vector<std::string> names;
  names.reserve(files.size());
  for (const py::handle file : files) names.push_back(FileNameArgument(file));

  Columns columns;
  // Room for the records of the bytes expected, taken at once so that the columns are neither
  // copied nor their pages touched twice as they grow; more records than expected grow them.
  const std::size_t ahead = texts ? RecordsAheadOfText(expectedBytes, names.size())
                                  : RecordsAheadOfRecordFile(expectedBytes);
  columns.Moments.Reserve(ahead);
  columns.Values.Reserve(ahead);
  std::vector<std::uint64_t> counts;
  InterruptCheck interrupt;
  std::size_t current = 0;  // the file being read, for its errors
  std::optional<EConvertError> refused;
  std::optional<EInOutError> failed;
  bool stopped = false;
  {
    const py::gil_scoped_release unlocked;
    try {
      std::optional<TextRooms> rooms;
      if (texts) rooms.emplace();
      for (; current < names.size(); ++current) {
        columns.FileRecords = 0;
        if (texts) {
          ReadTextInto(names[current], *rooms, columns, interrupt.Check());
        } else {
          kor::ReadRecordFile(
              names[current],
              [&columns](std::span<const HistoryRecord> block) { columns.Append(block); },
              interrupt.Check());
        }
        counts.push_back(columns.FileRecords);
      }
    } catch (const EConvertError& error) {
      refused = error;
    } catch (const EInOutError& error) {
      failed = error;
    } catch (const RunStopped&) {
      stopped = true;
    }
  }
  if (stopped) RaisePendingInterrupt();
  const py::object file = current < names.size() ? py::object(files[current]) : py::none();
  if (failed) ThrowFileError(*failed, file);
  if (refused) {
    // A line of a text names itself; a record that is no moment is named by its index.
    if (refused->Line()) ThrowConvertError(*refused, refused->Message(), file);
    ThrowConvertError(
        *refused,
        "record " + std::to_string(refused->Record().value_or(0)) + ": " + refused->Message(),
        file);
  }
  py::list fileCounts;
  for (const std::uint64_t count : counts) fileCounts.append(count);
  return py::make_tuple(columns.Moments.Take(py::dtype("datetime64[s]")),
                        columns.Values.Take(py::dtype::of<std::int32_t>()), fileCounts);
}

}  // namespace kor::python
