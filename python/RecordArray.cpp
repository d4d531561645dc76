#include "RecordArray.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "HistoryRecordBytes.h"

namespace kor::python {

namespace py = pybind11;

namespace {

// RECORD_DTYPE, made once when the module is imported and kept for the life of the
// interpreter.
PyObject* recordDtype = nullptr;

// The first room a store takes, and how it grows: by half again, so that a large result is
// reached in few steps.
constexpr std::size_t kFirstRoom = std::size_t{64} * 1024;

constexpr std::uint64_t kShortestLine = 20;
constexpr std::uint64_t kMostRecordsAhead = (std::uint64_t{1} << 30) / kHistoryRecordSize;

}  // namespace

std::size_t RecordsAheadOfText(std::uint64_t textBytes, std::uint64_t texts) {
  return static_cast<std::size_t>(std::min(textBytes / kShortestLine + texts, kMostRecordsAhead));
}

std::size_t RecordsAheadOfRecordFile(std::uint64_t byteCount) {
  return static_cast<std::size_t>(std::min(byteCount / kHistoryRecordSize, kMostRecordsAhead));
}

void DefineRecordDtype(py::module_& module) {
  py::list fields;
  for (const char* name : {"Date", "Seconds", "Value1", "Value2"}) {
    fields.append(py::make_tuple(name, "<i4"));
  }
  py::object dtype = py::module_::import("numpy").attr("dtype")(fields);
  recordDtype = dtype.inc_ref().ptr();
  module.attr("RECORD_DTYPE") = dtype;
}

py::dtype RecordDtype() { return py::reinterpret_borrow<py::dtype>(recordDtype); }

RecordStore::~RecordStore() { std::free(bytes_); }

void RecordStore::Reserve(std::size_t byteCount) {
  if (capacity_ - size_ >= byteCount) return;
  const std::size_t needed = size_ + byteCount;
  const std::size_t capacity = std::max({needed, capacity_ + capacity_ / 2, kFirstRoom});
  // The first room is a block of its own, backed by huge pages where it is large: taken at
  // once for a size foreseen, it is filled without a fault for every page. Growing moves it.
  void* moved = bytes_ == nullptr ? AllocateLargeBlock(capacity) : std::realloc(bytes_, capacity);
  if (moved == nullptr) throw std::bad_alloc();
  bytes_ = static_cast<unsigned char*>(moved);
  capacity_ = capacity;
}

void RecordStore::Append(std::span<const HistoryRecord> records) {
  const std::span<unsigned char> room = Room(records.size() * kHistoryRecordSize);
  EncodeHistoryRecords(records, room);
  Stored(records.size() * kHistoryRecordSize);
}

std::span<unsigned char> RecordStore::Room(std::size_t byteCount) {
  Reserve(byteCount);
  return {bytes_ + size_, capacity_ - size_};
}

void RecordStore::Stored(std::size_t byteCount) { size_ += std::min(byteCount, capacity_ - size_); }

py::array RecordStore::Take() {
  const std::size_t count = HistoryRecordCount(size_);
  // The memory shrinks to the records; an empty result keeps one record's room, since numpy
  // is handed memory of its own in every case.
  const std::size_t keep = std::max<std::size_t>(count, 1) * kHistoryRecordSize;
  if (bytes_ == nullptr || keep != capacity_) {
    void* moved = std::realloc(bytes_, keep);
    if (moved == nullptr) throw std::bad_alloc();
    bytes_ = static_cast<unsigned char*>(moved);
    capacity_ = keep;
  }
  // The capsule owns the memory from here and frees it when numpy lets the array go.
  py::capsule owner(bytes_, [](void* bytes) { std::free(bytes); });
  bytes_ = nullptr;
  size_ = capacity_ = 0;
  const std::size_t stride = kHistoryRecordSize;
  return py::array(RecordDtype(), std::vector<py::ssize_t>{static_cast<py::ssize_t>(count)},
                   std::vector<py::ssize_t>{static_cast<py::ssize_t>(stride)}, owner.get_pointer(),
                   owner);
}

RecordArrayView::RecordArrayView(const py::handle& records) {
  if (!py::isinstance<py::array>(records)) {
    throw py::type_error("records must be a numpy array of korpack.RECORD_DTYPE, not " +
                         std::string(py::str(py::type::handle_of(records).attr("__name__"))));
  }
  const auto array = py::reinterpret_borrow<py::array>(records);
  if (!array.dtype().equal(RecordDtype())) {
    throw py::type_error("records must be an array of korpack.RECORD_DTYPE, not of dtype " +
                         std::string(py::str(array.dtype())));
  }
  if (array.ndim() != 1) {
    throw py::value_error("records must be a one-dimensional array, not one of " +
                          std::to_string(array.ndim()) + " dimensions");
  }
  buffer_ = array.request();
  data_ = static_cast<const unsigned char*>(buffer_.ptr);
  stride_ = static_cast<std::ptrdiff_t>(buffer_.strides[0]);
  size_ = static_cast<std::size_t>(buffer_.shape[0]);
}

MemoryRange RecordArrayView::Memory() const {
  if (size_ == 0) return {};
  const std::ptrdiff_t last = static_cast<std::ptrdiff_t>(size_ - 1) * stride_;
  const unsigned char* lowest = data_ + std::min<std::ptrdiff_t>(0, last);
  const auto span = static_cast<std::size_t>(last < 0 ? -last : last);
  return {lowest, span + kHistoryRecordSize};
}

}  // namespace kor::python
