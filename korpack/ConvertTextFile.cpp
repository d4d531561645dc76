#include "ConvertTextFile.h"

#include <span>

#include "ConverterErrors.h"
#include "FileNameRules.h"
#include "HistoryLineConversion.h"
#include "OutputFile.h"
#include "Platform.h"
#include "ProgressLine.h"
#include "RunStopped.h"
#include "ScopedFile.h"
#include "StandardOutput.h"
#include "Structs.h"
#include "TextLineReader.h"

namespace kor {

namespace {

// Records are written in blocks rather than one write each; the block also leaves before
// every read of the input, so it never holds more than the records of the lines that one read
// brought in. It stays small (64 KiB, a few writes per read): a larger one costs more than the
// writes it saves, above all over many small files.
constexpr std::size_t kRecordsPerWrite = 4096;

// The record file and how much of it is written.
struct RecordFileWriter {
  FileHandle File = kNoFile;
  std::uint64_t Size = 0;
  // Where the file is a pipe or a FIFO: the most bytes of whole records that one write carries
  // to it (PipeWriteLimit); 0 for any other kind.
  std::size_t PipeLimit = 0;
};

// Writes the records the block holds and empties it. A stop is not looked at here, so that
// where a failure already ends the run, a stop requested meanwhile does not take the place of
// its report.
void WriteRecords(RecordFileWriter& output, RecordBlock& block) {
  const std::size_t size = block.Count * kHistoryRecordSize;
  EmptyRecordBlock(block);
  if (size == 0) return;
  const WriteOutcome outcome =
      AppendWholeUnits(output.File, output.Size, reinterpret_cast<const char*>(block.Data()), size,
                       WholeRecords, output.PipeLimit);
  // A write that stores only part of a record leaves none of it; it stands as "Disk full".
  if (outcome.Code != 0) RaiseWriteFailure(outcome.Code);
}

// Converts the lines of the bytes stored, writing the block each time it fills, until the
// reader needs more bytes or the input ended.
ConversionStep ConvertStoredLines(TextLineReader& reader, RecordBlock& block,
                                  RecordFileWriter& output) {
  for (;;) {
    const ConversionStep step = ConvertHistoryLines(reader, block);
    if (step != ConversionStep::BlockFull) return step;
    WriteRecords(output, block);
    StopIfRequested();
  }
}

void ConvertLines(FileHandle input, const FileVersion& inputAtOpen, TextLineReader& reader,
                  RecordBlock& block, RecordFileWriter& output) {
  for (;;) {
    // The records converted so far leave before the input is read again, since a read of a
    // pipe or a terminal may wait: another process then sees the records of the lines sent
    // so far, and a stop meanwhile loses none of them.
    WriteRecords(output, block);
    // A stop is looked at here, after each write and each read.
    StopIfRequested();
    const std::span<char> room = TextRoom(reader);
    TextStored(reader, ReadFromFile(input, room.data(), room.size()));
    StopIfRequested();
    if (ConvertStoredLines(reader, block, output) != ConversionStep::NeedsBytes) break;
  }
  // The end of the data or a Ctrl-Z. A file that another process changed while it was read
  // gives records of neither its old nor its new text; the line that the end closes would be
  // one of them. The records of the lines before it leave first, so that a failure to write
  // them is the one reported.
  WriteRecords(output, block);
  if (inputAtOpen.Regular && FileVersionOf(input) != inputAtOpen) {
    RaiseInOutError(InOutCode::kSharingViolation);
  }
  ConvertStoredLines(reader, block, output);
  WriteRecords(output, block);
  StopIfRequested();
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
  RecordBlock block(kRecordsPerWrite);
  TextLineReader reader;
  try {
    ConvertLines(input.Handle, inputAtOpen, reader, block, records);
  } catch (...) {
    // A failure or a stop: every record of the lines before that point reaches the file
    // first. The failing line, or the one being read, has left none.
    WriteRecords(records, block);
    throw;
  }
  input.Close();
  output.Close();
}

}  // namespace kor
