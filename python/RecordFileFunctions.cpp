#include "RecordFileFunctions.h"

#include "ConverterErrors.h"
#include "FileNameArgument.h"
#include "FileObjectBytes.h"
#include "InterruptCheck.h"
#include "PythonErrors.h"
#include "RecordArray.h"
#include "RecordBlockReader.h"
#include "RecordFiles.h"

namespace kor::python {

namespace py = pybind11;

namespace {

// Every whole record of a binary file object, read as a stream (to the end of its data, 1 to
// 15 trailing bytes dropped) through the block reader, in steps of 1 MiB straight into the
// store.
py::array ReadRecordObject(const py::handle& file) {
  FileObjectBytes bytes(file);
  RecordStore store;
  try {
    bytes.ReadUnlocked([&] {
      RecordBlockReader reader(bytes, RecordSource::Stream);
      StoreEveryBlock(reader, store);
    });
  } catch (const EInOutError& error) {
    ThrowFileError(error, bytes.FileName());
  }
  return store.Take();
}

// The store as the room a record file is read into.
class StoreRoom final : public RecordFileRoom {
 public:
  explicit StoreRoom(RecordStore& store) : store_(store) {}
  void Reserve(std::size_t byteCount) override { store_.Reserve(byteCount); }
  std::span<unsigned char> Room(std::size_t byteCount) override { return store_.Room(byteCount); }
  void Stored(std::size_t byteCount) override { store_.Stored(byteCount); }

 private:
  RecordStore& store_;
};

}  // namespace

py::array ReadRecordFile(const py::handle& path) {
  if (IsFileObject(path)) return ReadRecordObject(path);
  const std::string name = FileNameArgument(path);
  RecordStore store;
  InterruptCheck interrupt;
  try {
    const py::gil_scoped_release unlocked;
    StoreRoom room(store);
    ReadRecordFileInto(name, room, interrupt.Check());
  } catch (const EInOutError& error) {
    ThrowFileError(error, path);
  } catch (const RunStopped&) {
    RaisePendingInterrupt();
  }
  return store.Take();
}

void WriteRecordFile(const py::handle& path, const py::handle& records) {
  const RecordArrayView view(records);
  const std::string name = FileNameArgument(path);
  InterruptCheck interrupt;
  try {
    const py::gil_scoped_release unlocked;
    // A file that the records' own memory maps is refused before it is emptied.
    RecordFileWriter writer(name, interrupt.Check(), view.Memory());
    view.ForEachPiece([&writer](std::size_t, std::span<const HistoryRecord> piece) {
      writer.Write(piece);
      return true;
    });
    writer.Close();
  } catch (const EInOutError& error) {
    ThrowFileError(error, path);
  } catch (const RunStopped&) {
    RaisePendingInterrupt();
  }
}

}  // namespace kor::python
