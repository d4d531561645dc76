#include "ConvertTextFile.h"

#include <memory>
#include <span>

#include "ConverterErrors.h"
#include "FileNameRules.h"
#include "HistoryTextFileReading.h"
#include "HistoryTextParser.h"
#include "OutputFile.h"
#include "Platform.h"
#include "ProgressLine.h"
#include "RunStopped.h"
#include "ScopedFile.h"
#include "ScratchRoom.h"
#include "StandardOutput.h"
#include "Structs.h"
#include "TextLineSplitter.h"

namespace kor {

namespace {

// Records are written in blocks rather than one write each; the block also leaves before
// every read of the input, so it never holds more than the records of the lines that one read
// brought in. It stays small (64 KiB, a few writes per read): a larger one costs more than the
// writes it saves, above all over many small files.

// The record file and how much of it is written.
struct RecordFileWriter {
  FileHandle File = kNoFile;
  std::uint64_t Size = 0;
  // Where the file is a pipe or a FIFO: the most bytes of whole records that one write carries
  // to it (PipeWriteLimit); 0 for any other kind.
  std::size_t PipeLimit = 0;
};

// Writes a block of records, as they stand in the record file's layout.
void WriteRecords(RecordFileWriter& output, std::span<const FileRecord> records) {
  if (records.empty()) return;
  const WriteOutcome outcome =
      AppendWholeUnits(output.File, output.Size, reinterpret_cast<const char*>(records.data()),
                       records.size() * kHistoryRecordSize, WholeRecords, output.PipeLimit);
  // A write that stores only part of a record leaves none of it; it stands as "Disk full".
  if (outcome.Code != 0) RaiseWriteFailure(outcome.Code);
}

// The conversion, its text read into `textRoom` and its records built in `recordRoom`.
void ConvertInRoom(const std::string& name, std::span<char> textRoom,
                   std::span<FileRecord> recordRoom) {
  const std::string outputName = WithExtension(BareNameOf(name), ".fxh");
  // The input's open gives its version too, which the changed-input check starts from.
  const OpenedFile openedInput = OpenInput(name, FileUse::TextInput);
  ScopedFile input(openedInput.Handle);
  // A stop requested before or while the input opened ends the run before its output is
  // created or emptied.
  StopIfRequested();
  const OpenedFile openedOutput = CreateOutput(outputName, FileUse::RecordOutput, openedInput);
  ScopedFile output(openedOutput.Handle);

  WriteProgressLine(name, outputName);

  RecordFileWriter records;
  records.File = output.Handle;
  // A pipe or a FIFO, as the output's open found it: it takes the records in pieces of whole
  // records.
  records.PipeLimit = openedOutput.PipeLimit;
  // A failure or a stop finds every record of the lines before that point in the file; the
  // failing line, or the one being read, has left none. A stop is not looked at while records
  // are written, so that where a failure already ends the run, a stop requested meanwhile does
  // not take the place of its report.
  HistoryTextParser reader = HistoryTextParserInRoom(textRoom, recordRoom);
  ReadHistoryTextFile(
      input.Handle, openedInput.Version, reader,
      [&records](std::span<const FileRecord> block) { WriteRecords(records, block); });
  input.Close();
  output.Close();
}

}  // namespace

void ConvertTextFile(const std::string& name) {
  const auto text = std::make_unique_for_overwrite<char[]>(kTextReadSize);
  const auto block = std::make_unique_for_overwrite<FileRecord[]>(kRecordsPerBlock);
  ConvertInRoom(name, {text.get(), kTextReadSize}, {block.get(), kRecordsPerBlock});
}

void ConvertTextFile(const std::string& name, const ScratchRoom& room) {
  // Bytes lent as room hold records as well as text: every one is written before it is read.
  ConvertInRoom(
      name, {reinterpret_cast<char*>(room.Read.data()), room.Read.size()},
      {reinterpret_cast<FileRecord*>(room.Write.data()), room.Write.size() / sizeof(FileRecord)});
}

}  // namespace kor
