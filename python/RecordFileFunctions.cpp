#include "RecordFileFunctions.h"

#include "ConverterErrors.h"
#include "FileNameArgument.h"
#include "InterruptCheck.h"
#include "PythonErrors.h"
#include "RecordArray.h"
#include "RecordFiles.h"

namespace kor::python {

namespace py = pybind11;

py::array ReadRecordFile(const py::handle& path) {
  const std::string name = FileNameArgument(path);
  RecordStore store;
  InterruptCheck interrupt;
  try {
    const py::gil_scoped_release unlocked;
    kor::ReadRecordFile(
        name, [&store](std::span<const HistoryRecord> block) { store.Append(block); },
        interrupt.Check());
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
