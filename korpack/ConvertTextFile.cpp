#include "ConvertTextFile.h"

#include <memory>

#include "ConverterErrors.h"
#include "FileNameRules.h"
#include "HistoryLineConversion.h"
#include "OutputFile.h"
#include "Platform.h"
#include "ProgressLine.h"
#include "ScopedFile.h"
#include "StandardOutput.h"
#include "Structs.h"
#include "TextLineReader.h"

namespace {

constexpr std::size_t kRecordsPerWrite = 4096;

std::size_t ReadFromInput(void* context, char* buffer, std::size_t size) {
  return ReadFromFile(*static_cast<FileHandle*>(context), buffer, size);
}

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
  if (size == 0) return;
  const WriteOutcome outcome = AppendWholeUnits(
      output.File, output.Size, reinterpret_cast<const char*>(block.Data), size, WholeRecords);
  // A write that stores only part of a record leaves none of it; it stands as "Disk full".
  if (outcome.Code != 0) RaiseInOutError(outcome.Code);
}

}  // namespace

void ConvertTextFile(const std::string& name) {
  const std::string outputName = WithExtension(BareNameOf(name), ".fxh");
  ScopedFile input(OpenInputFile(name, FileUse::TextInput));
  ScopedFile output(CreateOutputFile(outputName, FileUse::RecordOutput, input.Handle));

  WriteProgressLine(name, outputName);

  TextLineReader reader;
  StartTextLineReader(reader, ReadFromInput, &input.Handle);
  RecordOutput records;
  records.File = output.Handle;
  records.Block = {records.Buffer.get(), kRecordsPerWrite, 0, WriteRecords, &records};
  try {
    ConvertHistoryLines(reader, records.Block);
  } catch (const ConverterError&) {
    // Every record of the lines before the failing one reaches the file first.
    WriteRecords(&records, records.Block);
    throw;
  }
  WriteRecords(&records, records.Block);
  input.Close();
  output.Close();
}
