#include "ConvertTextFile.h"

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
#include "StandardOutput.h"
#include "Structs.h"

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

}  // namespace

void ConvertTextFile(const std::string& name) {
  const std::string outputName = WithExtension(BareNameOf(name), ".fxh");
  ScopedFile input(OpenInputFile(name, FileUse::TextInput));
  // A stop requested before or while the input opened ends the run before its output is
  // created or emptied.
  StopIfRequested();
  const FileVersion inputAtOpen = FileVersionOf(input.Handle);
  ScopedFile output(CreateOutputFile(outputName, FileUse::RecordOutput, input.Handle));

  WriteProgressLine(name, outputName);

  RecordFileWriter records;
  records.File = output.Handle;
  // A pipe or a FIFO is looked at once, here: it takes the records in pieces of whole records.
  records.PipeLimit = PipeWriteLimit(output.Handle);
  // A failure or a stop finds every record of the lines before that point in the file; the
  // failing line, or the one being read, has left none. A stop is not looked at while records
  // are written, so that where a failure already ends the run, a stop requested meanwhile does
  // not take the place of its report.
  HistoryTextParser reader(kRecordsPerBlock);
  ReadHistoryTextFile(
      input.Handle, inputAtOpen, reader,
      [&records](std::span<const FileRecord> block) { WriteRecords(records, block); });
  input.Close();
  output.Close();
}

}  // namespace kor
