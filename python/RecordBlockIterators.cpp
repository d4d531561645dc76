#include "RecordBlockIterators.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "ConverterErrors.h"
#include "FileNameArgument.h"
#include "FileObjectBytes.h"
#include "HeldBuffer.h"
#include "HistoryTextBlockReader.h"
#include "PythonErrors.h"
#include "RecordArray.h"
#include "RecordBlockReader.h"
#include "ScopedFile.h"

namespace kor::python {

namespace py = pybind11;

namespace {

// Where the blocks come from: a reader over its bytes. Made, used and let go with the
// interpreter lock held, except Read and Finish.
class BlockSource {
 public:
  virtual ~BlockSource() = default;

  // Fills `room` with the next records, as the library's block reader does.
  virtual std::size_t Read(std::span<FileRecord> room) = 0;

  // The end was reached: the checked close of a file the source opened.
  virtual void Finish() {}

  // The file object read, for an error of its own; null for a file opened by name.
  virtual const FileObjectBytes* Object() const { return nullptr; }
};

// A text in memory, handed to the reader in pieces of the reader's buffer.
class MemoryTextBytes final : public TextBytes {
 public:
  explicit MemoryTextBytes(std::string_view text) : text_(text) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t count = std::min(size, text_.size());
    std::memcpy(buffer, text_.data(), count);
    text_.remove_prefix(count);
    return count;
  }

 private:
  std::string_view text_;
};

class TextInMemory final : public BlockSource {
 public:
  explicit TextInMemory(const py::handle& source) : buffer_(source), bytes_(buffer_.Bytes()) {}
  std::size_t Read(std::span<FileRecord> room) override { return reader_.Read(room); }

 private:
  HeldBuffer buffer_;
  MemoryTextBytes bytes_;
  HistoryTextBlockReader reader_{bytes_};
};

class TextFile final : public BlockSource {
 public:
  explicit TextFile(const std::string& name)
      : file_(OpenInputFile(name, FileUse::TextInput)),
        bytes_(file_.Handle, FileVersionOf(file_.Handle)) {}
  std::size_t Read(std::span<FileRecord> room) override { return reader_.Read(room); }
  void Finish() override { file_.Close(); }

 private:
  ScopedFile file_;
  TextFileBytes bytes_;
  HistoryTextBlockReader reader_{bytes_};
};

class TextObject final : public BlockSource {
 public:
  explicit TextObject(const py::handle& file) : bytes_(file) {}
  std::size_t Read(std::span<FileRecord> room) override { return reader_.Read(room); }
  const FileObjectBytes* Object() const override { return &bytes_; }

 private:
  FileObjectBytes bytes_;
  HistoryTextBlockReader reader_{bytes_};
};

class RecordFile final : public BlockSource {
 public:
  explicit RecordFile(const std::string& name)
      : file_(OpenInputFile(name, FileUse::RecordInput)),
        bytes_(file_.Handle),
        // A FIFO or a device has no size to end at: its records are read as they arrive.
        reader_(bytes_,
                FileVersionOf(file_.Handle).Regular ? RecordSource::File : RecordSource::Stream) {}
  std::size_t Read(std::span<FileRecord> room) override { return reader_.Read(room); }
  void Finish() override { file_.Close(); }

 private:
  ScopedFile file_;
  RecordFileBytes bytes_;
  RecordBlockReader reader_;
};

class RecordObject final : public BlockSource {
 public:
  explicit RecordObject(const py::handle& file) : bytes_(file) {}
  std::size_t Read(std::span<FileRecord> room) override { return reader_.Read(room); }
  const FileObjectBytes* Object() const override { return &bytes_; }

 private:
  FileObjectBytes bytes_;
  RecordBlockReader reader_{bytes_, RecordSource::Stream};
};

// records_per_block as a count of records: an integer of 1 to the most a block holds.
std::size_t RecordsPerBlock(const py::handle& value) {
  const py::object index = py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()));
  if (!index) throw py::error_already_set();
  int overflow = 0;
  const long long count = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
  if (count == -1 && PyErr_Occurred() != nullptr) throw py::error_already_set();
  static_assert(kMostRecordsPerRead == kMostRecordsPerBlockRead);
  if (overflow != 0 || count < 1 || static_cast<unsigned long long>(count) > kMostRecordsPerRead) {
    throw py::value_error("records_per_block must be 1 to " + std::to_string(kMostRecordsPerRead) +
                          " (a block of at most 256 MiB), not " +
                          py::repr(index).cast<std::string>());
  }
  return static_cast<std::size_t>(count);
}

// Makes the source with the interpreter lock released where it opens a file by name (an open
// of a FIFO waits for its writer), raising a failure to open as OSError naming `path`.
template <typename Source>
std::unique_ptr<BlockSource> OpenByName(const py::handle& path) {
  const std::string name = FileNameArgument(path);
  try {
    const py::gil_scoped_release unlocked;
    return std::make_unique<Source>(name);
  } catch (const EInOutError& error) {
    ThrowFileError(error, path);
  }
}

// The iterator: each step reads one block into an array of its own.
class RecordBlocks {
 public:
  RecordBlocks(std::unique_ptr<BlockSource> source, std::size_t perBlock, py::object fileName)
      : source_(std::move(source)), perBlock_(perBlock), fileName_(std::move(fileName)) {}

  py::array Next() {
    RefuseWhileBusy();
    if (!source_) throw py::stop_iteration();
    busy_ = true;
    RecordStore store;
    std::size_t count = 0;
    try {
      const py::gil_scoped_release unlocked;
      const std::span<unsigned char> room = store.Room(perBlock_ * kHistoryRecordSize);
      count = source_->Read({reinterpret_cast<FileRecord*>(room.data()), perBlock_});
      store.Stored(count * kHistoryRecordSize);
      if (count == 0) source_->Finish();
    } catch (...) {
      busy_ = false;
      RaiseFailure(std::current_exception());
    }
    busy_ = false;
    if (count == 0) {
      source_.reset();
      throw py::stop_iteration();
    }
    return store.Take();
  }

  // Lets the file go (a file opened by name is closed; a file object is the caller's to close).
  void Close() {
    RefuseWhileBusy();
    source_.reset();
  }

 private:
  void RefuseWhileBusy() const {
    // One reader must not be used by two threads at once; the second is refused, as a
    // generator refuses it.
    if (busy_) throw py::value_error("the blocks are being read by another thread");
  }

  // Raises what ended the reading as its Python error; the iterator is done after it.
  [[noreturn]] void RaiseFailure(const std::exception_ptr& failure) {
    const std::unique_ptr<BlockSource> source = std::move(source_);
    const FileObjectBytes* object = source->Object();
    try {
      std::rethrow_exception(failure);
    } catch (const EConvertError& error) {
      ThrowConvertError(error, error.Message(), fileName_);
    } catch (const EInOutError& error) {
      ThrowFileError(error, fileName_);
    } catch (const FileObjectFailed&) {
      object->RaiseFailure();
    } catch (const RunStopped&) {
      if (object != nullptr && object->Failed()) object->RaiseFailure();
      throw;
    }
  }

  std::unique_ptr<BlockSource> source_;
  std::size_t perBlock_;
  py::object fileName_;
  bool busy_ = false;
};

}  // namespace

void DefineRecordBlocks(py::module_& module) {
  py::class_<RecordBlocks>(module, "_RecordBlocks",
                           "The blocks of records that iter_asc and iter_fxh give.")
      .def(
          "__iter__", [](py::object self) { return self; }, "__iter__(self)\n--\n\n")
      .def("__next__", &RecordBlocks::Next, "__next__(self)\n--\n\n")
      .def("close", &RecordBlocks::Close,
           "close(self)\n--\n\nLets the file go; a file object stays open, the caller's to "
           "close.")
      .def(
          "__enter__", [](py::object self) { return self; }, "__enter__(self)\n--\n\n")
      .def(
          "__exit__",
          [](RecordBlocks& blocks, const py::args&) {
            blocks.Close();
            return false;
          },
          "__exit__(self, *exception)\n--\n\n");
}

py::object HistoryTextBlocks(const py::handle& source, const py::handle& recordsPerBlock) {
  const std::size_t perBlock = RecordsPerBlock(recordsPerBlock);
  std::unique_ptr<BlockSource> blocks;
  py::object fileName = py::none();
  if (PyObject_CheckBuffer(source.ptr()) != 0) {
    blocks = std::make_unique<TextInMemory>(source);
  } else if (IsFileObject(source)) {
    auto object = std::make_unique<TextObject>(source);
    fileName = object->Object()->FileName();
    blocks = std::move(object);
  } else {
    blocks = OpenByName<TextFile>(source);
    fileName = py::reinterpret_borrow<py::object>(source);
  }
  return py::cast(RecordBlocks(std::move(blocks), perBlock, fileName));
}

py::object RecordFileBlocks(const py::handle& source, const py::handle& recordsPerBlock) {
  const std::size_t perBlock = RecordsPerBlock(recordsPerBlock);
  std::unique_ptr<BlockSource> blocks;
  py::object fileName = py::none();
  if (IsFileObject(source)) {
    auto object = std::make_unique<RecordObject>(source);
    fileName = object->Object()->FileName();
    blocks = std::move(object);
  } else {
    blocks = OpenByName<RecordFile>(source);
    fileName = py::reinterpret_borrow<py::object>(source);
  }
  return py::cast(RecordBlocks(std::move(blocks), perBlock, fileName));
}

}  // namespace kor::python
