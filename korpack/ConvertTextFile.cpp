#include "ConvertTextFile.h"

#include <memory>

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

namespace {

// Records are written in blocks rather than one write each; the block also leaves before
// every read of the input (see ReadFromInput), so it never holds more than the records of
// the lines that one read brought in.
constexpr std::size_t kRecordsPerWrite = 4096;

std::size_t WholeRecords(const char* /*data*/, std::size_t stored) {
  return stored - stored % kHistoryRecordSize;
}

// The record file and the records converted and not yet written to it.
struct RecordOutput {
  FileHandle File = kNoFile;
  std::uint64_t Size = 0;
  std::unique_ptr<unsigned char[]> Buffer =
      std::make_unique_for_overwrite<unsigned char[]>(kRecordsPerWrite * kHistoryRecordSize);
  RecordBlock Block;
};

void WriteRecords(void* context, RecordBlock& block) {
  auto& output = *static_cast<RecordOutput*>(context);
  const std::size_t size = block.Count * kHistoryRecordSize;
  block.Count = 0;
  if (size != 0) {
    const WriteOutcome outcome = AppendWholeUnits(
        output.File, output.Size, reinterpret_cast<const char*>(block.Data), size, WholeRecords);
    // A write that stores only part of a record leaves none of it; it stands as "Disk full".
    if (outcome.Code != 0) RaiseInOutError(outcome.Code);
  }
  StopIfRequested();
}

// The history text file, and what it was like when it was opened.
struct TextInput {
  FileHandle File = kNoFile;
  FileVersion AtOpen;
  RecordOutput* Records = nullptr;
};

// Every record converted so far is written before the read, since a read of a pipe or a
// terminal may wait: another process then sees the records of the lines sent so far, and a
// stop meanwhile loses none of them.
std::size_t ReadFromInput(void* context, char* buffer, std::size_t size) {
  auto& input = *static_cast<TextInput*>(context);
  WriteRecords(input.Records, input.Records->Block);
  const std::size_t got = ReadFromFile(input.File, buffer, size);
  StopIfRequested();
  // A file that another process changed while it was read gives records of neither its old
  // nor its new text; the line that the end of the data closes would be one of them.
  if (got == 0 && input.AtOpen.Regular && FileVersionOf(input.File) != input.AtOpen) {
    RaiseInOutError(InOutCode::kSharingViolation);
  }
  return got;
}

}  // namespace

void ConvertTextFile(const std::string& name) {
  const std::string outputName = WithExtension(BareNameOf(name), ".fxh");
  ScopedFile input(OpenInputFile(name, FileUse::TextInput));
  const FileVersion inputAtOpen = FileVersionOf(input.Handle);
  ScopedFile output(CreateOutputFile(outputName, FileUse::RecordOutput, input.Handle));

  WriteProgressLine(name, outputName);

  RecordOutput records;
  records.File = output.Handle;
  records.Block = {records.Buffer.get(), kRecordsPerWrite, 0, WriteRecords, &records};
  TextInput text{input.Handle, inputAtOpen, &records};
  TextLineReader reader;
  StartTextLineReader(reader, ReadFromInput, &text);
  try {
    ConvertHistoryLines(reader, records.Block);
  } catch (...) {
    // A failure or a stop: every record of the lines before that point reaches the file
    // first. The failing line, or the one being read, has left none.
    WriteRecords(&records, records.Block);
    throw;
  }
  WriteRecords(&records, records.Block);
  input.Close();
  output.Close();
}
