// Records as numpy arrays: the dtype RECORD_DTYPE, a record file's layout (Date, Seconds,
// Value1 and Value2, each a little-endian 32-bit integer, 16 bytes a record), arrays made from
// records the conversions give, and the records of an array a caller passes.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <span>

#include "Structs.h"

namespace kor::python {

// Makes RECORD_DTYPE and defines it in `module`.
void DefineRecordDtype(pybind11::module_& module);

// RECORD_DTYPE.
pybind11::dtype RecordDtype();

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

// The records of a one-dimensional array of RECORD_DTYPE, contiguous or strided, held for as
// long as this view lives: the array's buffer is held, so that it cannot be resized meanwhile.
// Another kind of object or dtype raises TypeError; another shape raises ValueError.
class RecordArrayView {
 public:
  explicit RecordArrayView(const pybind11::handle& records);

  std::size_t Size() const { return size_; }

  // Decodes records [first, first + out.size()) into `out`. Needs no interpreter lock.
  void Copy(std::size_t first, std::span<HistoryRecord> out) const;

 private:
  pybind11::buffer_info buffer_;
  const unsigned char* data_ = nullptr;
  std::ptrdiff_t stride_ = 0;
  std::size_t size_ = 0;
};

}  // namespace kor::python
