#include "ConvertTextFile.h"

#include "ConverterErrors.h"
#include "FileNameRules.h"
#include "HistoryLineConversion.h"
#include "OutputFile.h"
#include "Platform.h"
#include "ProgressLine.h"
#include "RunInterrupted.h"
#include "ScopedFile.h"
#include "StandardOutput.h"
#include "Structs.h"
#include "TextLineReader.h"

namespace kor {

namespace {

// Records are written in blocks rather than one write each; the block also leaves before
// every read of the input (see TextInput::Read), so it never holds more than the records of
// the lines that one read brought in. It stays small (64 KiB, a few writes per read): a larger
// one costs more than the writes it saves, above all over many small files.
constexpr std::size_t kRecordsPerWrite = 4096;

std::size_t WholeRecords(const char* /*data*/, std::size_t stored) {
  return stored - stored % kHistoryRecordSize;
}

// The record file and the records converted and not yet written to it.
class RecordOutput final : public RecordBlock {
 public:
  // A pipe or a FIFO is looked at once, here: it takes the records in pieces of whole records.
  explicit RecordOutput(FileHandle file)
      : RecordBlock(kRecordsPerWrite), File(file), PipeLimit(PipeWriteLimit(file)) {}

  // Writes the records held, then stops the run if a stop was requested.
  void HandOn() override {
    WriteHeld();
    StopIfRequested();
  }

  // Writes the records held. On its own where a failure or a stop already ends the run, so
  // that a stop requested meanwhile does not take the place of the failure's report.
  void WriteHeld() {
    const std::size_t size = Count * kHistoryRecordSize;
    Count = 0;
    if (size == 0) return;
    const WriteOutcome outcome = AppendWholeUnits(
        File, Size, reinterpret_cast<const char*>(Data.get()), size, WholeRecords, PipeLimit);
    // A write that stores only part of a record leaves none of it; it stands as "Disk full".
    if (outcome.Code != 0) RaiseInOutError(outcome.Code);
  }

 private:
  FileHandle File;
  std::size_t PipeLimit;
  std::uint64_t Size = 0;
};

// The history text file, what it was like when it was opened, and the records converted from
// it so far.
class TextInput final : public TextSource {
 public:
  TextInput(FileHandle file, const FileVersion& atOpen, RecordOutput& records)
      : File(file), AtOpen(atOpen), Records(records) {}

  // Every record converted so far is written before the read, since a read of a pipe or a
  // terminal may wait: another process then sees the records of the lines sent so far, and a
  // stop meanwhile loses none of them.
  std::size_t Read(char* buffer, std::size_t size) override {
    Records.HandOn();
    const std::size_t got = ReadFromFile(File, buffer, size);
    StopIfRequested();
    return got;
  }

  // A file that another process changed while it was read gives records of neither its old
  // nor its new text; the line that the end of the data or a Ctrl-Z closes would be one of
  // them. The records of the lines before it leave first, as they do before every read, so
  // that a failure to write them is the one reported.
  void InputEnded() override {
    Records.WriteHeld();
    if (AtOpen.Regular && FileVersionOf(File) != AtOpen) {
      RaiseInOutError(InOutCode::kSharingViolation);
    }
  }

 private:
  FileHandle File;
  FileVersion AtOpen;
  RecordOutput& Records;
};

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

  RecordOutput records(output.Handle);
  TextInput text(input.Handle, inputAtOpen, records);
  TextLineReader reader(text);
  try {
    ConvertHistoryLines(reader, records);
  } catch (...) {
    // A failure or a stop: every record of the lines before that point reaches the file
    // first. The failing line, or the one being read, has left none.
    records.WriteHeld();
    throw;
  }
  records.HandOn();
  input.Close();
  output.Close();
}

}  // namespace kor
