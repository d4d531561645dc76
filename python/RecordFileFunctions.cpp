#include "RecordFileFunctions.h"

#include <algorithm>
#include <vector>

#include "ConverterErrors.h"
#include "FileNameArgument.h"
#include "HistoryRecordBytes.h"
#include "OutputFile.h"
#include "Platform.h"
#include "PythonErrors.h"
#include "RecordArray.h"
#include "ScopedFile.h"

namespace kor::python {

namespace py = pybind11;

namespace {

// What one read of a file of unknown size asks for.
constexpr std::size_t kReadPiece = std::size_t{1024} * 1024;

}  // namespace

py::array ReadRecordFile(const py::handle& path) {
  const std::string name = FileNameArgument(path);
  RecordStore store;
  try {
    const py::gil_scoped_release unlocked;
    ScopedFile file(OpenInputFile(name, FileUse::RecordInput));
    // A regular file is read whole into room of its size; a pipe or a device in pieces.
    const FileVersion version = FileVersionOf(file.Handle);
    std::uint64_t stored = 0;
    for (;;) {
      const std::size_t wanted = version.Regular && version.Size > stored
                                     ? static_cast<std::size_t>(version.Size - stored) + 1
                                     : kReadPiece;
      const std::span<unsigned char> room = store.Room(wanted);
      const std::size_t count =
          ReadFromFile(file.Handle, reinterpret_cast<char*>(room.data()), room.size());
      if (count == 0) break;
      store.Stored(count);
      stored += count;
    }
    file.Close();
  } catch (const EInOutError& error) {
    ThrowFileError(error, path);
  }
  return store.Take();
}

void WriteRecordFile(const py::handle& path, const py::handle& records) {
  const RecordArrayView view(records);
  const std::string name = FileNameArgument(path);
  try {
    const py::gil_scoped_release unlocked;
    ScopedFile file(CreateOutputFile(name, FileUse::RecordOutput, kNoFile));
    const std::size_t pipeLimit = PipeWriteLimit(file.Handle);
    std::uint64_t fileSize = 0;
    // The array holds the record file's bytes: they are written as they stand.
    view.ForEachBytePiece([&](std::size_t, std::span<const unsigned char> bytes) {
      const WriteOutcome outcome =
          AppendWholeUnits(file.Handle, fileSize, reinterpret_cast<const char*>(bytes.data()),
                           bytes.size(), WholeRecords, pipeLimit);
      if (outcome.Code != 0) RaiseWriteFailure(outcome.Code);
      return true;
    });
    file.Close();
  } catch (const EInOutError& error) {
    ThrowFileError(error, path);
  }
}

}  // namespace kor::python
