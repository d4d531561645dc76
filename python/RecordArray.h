// Records as numpy arrays: the dtype RECORD_DTYPE, a record file's layout (Date, Seconds,
// Value1 and Value2, each a little-endian 32-bit integer, 16 bytes a record), arrays made from
// records the conversions give, and the records of an array a caller passes.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "HistoryRecordBytes.h"
#include "Platform.h"
#include "Structs.h"

namespace kor::python {

// Makes RECORD_DTYPE and defines it in `module`.
void DefineRecordDtype(pybind11::module_& module);

// RECORD_DTYPE.
pybind11::dtype RecordDtype();

// The records to take room for at once for `textBytes` bytes of history text in `texts` texts:
// a line that converts takes about 20 bytes at least (a date and a time of eight characters
// each, two values and the spaces between), so n bytes hold n / 20 records (and a last line
// without its end). Pages of room never written cost nothing, and a store need not grow (and
// copy) as the records come. Beyond 1 GiB of records nothing more is taken ahead: a store
// grows then.
std::size_t RecordsAheadOfText(std::uint64_t textBytes, std::uint64_t texts = 1);

// Where a record file's `byteCount` bytes are foreseen: as many records, within the same 1 GiB.
std::size_t RecordsAheadOfRecordFile(std::uint64_t byteCount);

// The records of a conversion as they are read, in memory of its own that grows as they come
// (by realloc, which on large blocks moves pages rather than copying them), handed over to
// numpy without a copy. Needs no interpreter lock until Take.
class RecordStore {
 public:
  RecordStore() = default;
  RecordStore(const RecordStore&) = delete;
  RecordStore& operator=(const RecordStore&) = delete;
  ~RecordStore();

  // Takes room for `byteCount` bytes of records at once, where their number can be foreseen,
  // so that the store does not grow (and copy) as they come.
  void Reserve(std::size_t byteCount);

  // Appends the records of a block.
  void Append(std::span<const HistoryRecord> records);

  // Room for at least `byteCount` more bytes of records at the end, to be filled and then
  // counted by Stored (in whole bytes; records are counted when taken).
  std::span<unsigned char> Room(std::size_t byteCount);
  void Stored(std::size_t byteCount);

  // The whole records stored (1 to 15 trailing bytes dropped) as an array of RECORD_DTYPE
  // that owns their memory; the store is empty afterwards. Needs the interpreter lock.
  pybind11::array Take();

 private:
  unsigned char* bytes_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// Every record that `reader` gives (a block reader of the library: Read fills a room of
// records in the file's layout and gives how many, 0 at the end), read in steps of 1 MiB of
// records straight into `store`.
template <typename BlockReader>
void StoreEveryBlock(BlockReader& reader, RecordStore& store) {
  constexpr std::size_t kRecordsPerStep = std::size_t{1} << 16;
  for (;;) {
    const std::span<unsigned char> room = store.Room(kRecordsPerStep * kHistoryRecordSize);
    const std::size_t count =
        reader.Read({reinterpret_cast<FileRecord*>(room.data()), kRecordsPerStep});
    if (count == 0) return;
    store.Stored(count * kHistoryRecordSize);
  }
}

// The records of a one-dimensional array of RECORD_DTYPE, contiguous or strided, held for as
// long as this view lives: the array's buffer is held, so that it cannot be resized meanwhile.
// Another kind of object or dtype raises TypeError; another shape raises ValueError.
class RecordArrayView {
 public:
  explicit RecordArrayView(const pybind11::handle& records);

  std::size_t Size() const { return size_; }

  // The memory the records stand in, from the lowest byte of any record to the highest.
  MemoryRange Memory() const;

  // Hands the records to `use` in order, in pieces of at most kRecordsPerBlock, as
  // use(firstIndex, piece): ForEachBytePiece as the bytes of a record file (the array's own
  // memory where its records stand side by side, a copy otherwise), ForEachPiece decoded. A
  // `use` that gives false ends the walk. Need no interpreter lock.
  template <typename Use>
  void ForEachBytePiece(Use use) const;
  template <typename Use>
  void ForEachPiece(Use use) const;

  // The records from `first` on, at most `most` of them, as the bytes of a record file: the
  // array's own memory where its records stand side by side, a copy in `copy` otherwise.
  // Empty from the end on. Needs no interpreter lock.
  std::span<const unsigned char> RecordBytes(std::size_t first, std::size_t most,
                                             std::vector<unsigned char>& copy) const;

 private:
  pybind11::buffer_info buffer_;
  const unsigned char* data_ = nullptr;
  std::ptrdiff_t stride_ = 0;
  std::size_t size_ = 0;
};

inline std::span<const unsigned char> RecordArrayView::RecordBytes(
    std::size_t first, std::size_t most, std::vector<unsigned char>& copy) const {
  if (first >= size_) return {};
  const std::size_t count = std::min(most, size_ - first);
  const unsigned char* start = data_ + static_cast<std::ptrdiff_t>(first) * stride_;
  if (stride_ == static_cast<std::ptrdiff_t>(kHistoryRecordSize)) {
    return {start, count * kHistoryRecordSize};
  }
  copy.resize(count * kHistoryRecordSize);
  for (std::size_t i = 0; i < count; ++i) {
    std::memcpy(copy.data() + i * kHistoryRecordSize,
                start + static_cast<std::ptrdiff_t>(i) * stride_, kHistoryRecordSize);
  }
  return copy;
}

template <typename Use>
void RecordArrayView::ForEachBytePiece(Use use) const {
  std::vector<unsigned char> copy;
  for (std::size_t first = 0; first < size_; first += kRecordsPerBlock) {
    if (!use(first, RecordBytes(first, kRecordsPerBlock, copy))) return;
  }
}

template <typename Use>
void RecordArrayView::ForEachPiece(Use use) const {
  std::vector<HistoryRecord> records;
  ForEachBytePiece([&](std::size_t first, std::span<const unsigned char> bytes) {
    records.resize(HistoryRecordCount(bytes.size()));
    DecodeHistoryRecords(bytes, records);
    return use(first, std::span<const HistoryRecord>(records));
  });
}

}  // namespace kor::python
