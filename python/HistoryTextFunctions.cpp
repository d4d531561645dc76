/*
 * Carries read_asc and write_asc between Python objects and the library's history text parser and
 * writer. Reading picks a path by the kind of source. A buffer is parsed in one piece, a file
 * object is read in pieces through FileObjectBytes, and a name is read through the file layer.
 * Each path appends blocks to one RecordStore, which is taken as the array at the end. Writing
 * hands the writer records from a RecordArrayView, some at a time. Both functions release the
 * interpreter lock while they convert, and turn library errors into Python errors only after
 * taking the lock back.
 */
#include "HistoryTextFunctions.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "ConverterErrors.h"
#include "FileNameArgument.h"
#include "FileObjectBytes.h"
#include "HeldBuffer.h"
#include "HistoryRecordBytes.h"
#include "HistoryTextBlockReader.h"
#include "HistoryTextFileReading.h"
#include "HistoryTextOutput.h"
#include "HistoryTextParser.h"
#include "HistoryTextWriter.h"
#include "HistoryTextWriting.h"
#include "InterruptCheck.h"
#include "MyTime.h"
#include "Platform.h"
#include "PythonErrors.h"
#include "RecordArray.h"
#include "ScopedFile.h"

namespace kor::python {

namespace py = pybind11;

namespace {

// Room for the records a text of `textSize` bytes can hold, taken at once.
void ReserveForText(RecordStore& store, std::uint64_t textSize) {
  // Reserve counts bytes: the record estimate times the size of one record.
  store.Reserve(RecordsAheadOfText(textSize) * kHistoryRecordSize);
}

void TakeEveryBlock(HistoryTextParser& reader, RecordStore& store, StopCheck* stop) {
  // Runs until Next gives an empty block. The stop check runs once after each stored block, so a
  // stop lands between blocks.
  for (auto block = reader.Next(); !block.empty(); block = reader.Next()) {
    store.Append(block);
    (*stop)();
  }
}

void ReadHistoryTextFileInto(const std::string& name, RecordStore& store, StopCheck* stop) {
  ScopedFile file(OpenInputFile(name, FileUse::TextInput, stop));
  const FileVersion atOpen = FileVersionOf(file.Handle);
  // Only a regular file's size tells how much text is coming. A pipe or FIFO reserves nothing, and
  // the store grows as it reads.
  if (atOpen.Regular) ReserveForText(store, atOpen.Size);
  HistoryTextParser reader = HistoryTextParserFor(atOpen);
  ReadHistoryTextFile(
      file.Handle, atOpen, reader,
      [&store](std::span<const HistoryRecord> block) { store.Append(block); }, stop);
  file.Close();
}

// Every record of a binary file object's text, read through the block reader straight into
// the store.
void ReadHistoryTextObjectInto(FileObjectBytes& bytes, RecordStore& store) {
  HistoryTextBlockReader reader(bytes);
  StoreEveryBlock(reader, store);
}

}  // namespace

py::array ReadHistoryTextSource(const py::handle& source) {
  RecordStore store;
  InterruptCheck interrupt;
  // The file's name for errors, as the caller gave it: None for a text in memory.
  py::object fileName = py::none();
  try {
    // Buffers are tested first, so bytes is always parsed as the text itself and never taken as a
    // file name.
    if (PyObject_CheckBuffer(source.ptr()) != 0) {
      const HeldBuffer text(source);
      // Declared after the held buffer, so that the lock is taken back before the buffer is
      // released.
      const py::gil_scoped_release unlocked;
      ReserveForText(store, text.Bytes().size());
      HistoryTextParser reader;
      reader.Feed(text.Bytes());
      reader.Finish();
      TakeEveryBlock(reader, store, interrupt.Check());
    } else if (IsFileObject(source)) {
      FileObjectBytes bytes(source);
      // Taken before reading, so that a failing line can name the object's file.
      fileName = bytes.FileName();
      try {
        bytes.ReadUnlocked([&] { ReadHistoryTextObjectInto(bytes, store); });
      } catch (const EInOutError& error) {
        ThrowFileError(error, fileName);
      }
    } else {
      const std::string name = FileNameArgument(source);
      fileName = py::reinterpret_borrow<py::object>(source);
      try {
        // The release sits inside the try, so unwinding an error takes the lock back before the
        // handler builds the Python error.
        const py::gil_scoped_release unlocked;
        ReadHistoryTextFileInto(name, store, interrupt.Check());
      } catch (const EInOutError& error) {
        ThrowFileError(error, source);
      }
    }
  } catch (const EConvertError& error) {
    ThrowConvertError(error, error.Message(), fileName);
  } catch (const RunStopped&) {
    RaisePendingInterrupt();
  }
  return store.Take();
}

void WriteHistoryTextFile(const py::handle& path, const py::handle& records,
                          const std::string& timeFormat) {
  TimeTextSettings settings;
  if (timeFormat == kRoundTripTimeFormat) {
    settings = kRoundTripTimeTextSettings;
  } else if (timeFormat == kLocaleTimeFormat) {
    settings = UserLocaleTimeTextSettings();
  } else {
    // An unknown format is refused before the file is created, so no existing file is emptied.
    throw py::value_error("time_format must be \"round-trip\" or \"locale\", not \"" + timeFormat +
                          "\"");
  }
  // Made with the lock held; its records are read after the lock is released.
  const RecordArrayView view(records);
  const std::string name = FileNameArgument(path);
  std::optional<EConvertError> refused;
  InterruptCheck interrupt;
  try {
    const py::gil_scoped_release unlocked;
    HistoryTextWriter writer(settings);
    // A file that the records' own memory maps is refused before it is emptied.
    ScopedFile file(
        CreateOutputFile(name, FileUse::TextOutput, kNoFile, interrupt.Check(), view.Memory()));
    HistoryTextOutput output(file.Handle, false, interrupt.Check());
    std::size_t next = 0;
    std::vector<unsigned char> copy;
    // Hands out up to most records starting at next, and moves next past the records given, so
    // that successive calls walk the array in order.
    const auto read = [&](std::size_t most) {
      const std::span<const unsigned char> bytes = view.RecordBytes(next, most, copy);
      next += HistoryRecordCount(bytes.size());
      return bytes;
    };
    try {
      WriteHistoryTextBlocks(
          writer, read, [&output](std::string_view lines) { output.Write(lines); },
          interrupt.Check());
    } catch (const EConvertError& error) {
      // A refused record: the complete lines before it are the file's last.
      refused = error;
    }
    // Reached after a refused record too, so the lines written so far are in the closed file
    // before the error is raised.
    file.Close();
  } catch (const EInOutError& error) {
    ThrowFileError(error, path);
  } catch (const EConvertError& error) {
    // Settings the writer refuses: a locale whose time separator is longer than a character.
    ThrowConvertError(error, error.Message());
  } catch (const RunStopped&) {
    RaisePendingInterrupt();
  }
  // Raised only here, once the lock is back, with the refused record's index.
  if (refused) {
    ThrowConvertError(
        *refused,
        "record " + std::to_string(refused->Record().value_or(0)) + ": " + refused->Message(),
        path);
  }
}

}  // namespace kor::python
