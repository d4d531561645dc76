#include "ConvertTextFile.h"

#include <memory>

#include "ConverterErrors.h"
#include "FileNameRules.h"
#include "HistoryLineFields.h"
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

// Records converted and not yet written, and the record file they go to.
struct RecordOutput {
  FileHandle File = kNoFile;
  std::uint64_t Size = 0;
  std::unique_ptr<unsigned char[]> Buffer =
      std::make_unique_for_overwrite<unsigned char[]>(kRecordsPerWrite * kHistoryRecordSize);
  std::size_t Count = 0;
};

void WriteRecords(RecordOutput& output) {
  const std::size_t size = output.Count * kHistoryRecordSize;
  output.Count = 0;
  if (size == 0) return;
  const WriteOutcome outcome =
      AppendWholeUnits(output.File, output.Size, reinterpret_cast<const char*>(output.Buffer.get()),
                       size, WholeRecords);
  // A write that stores only part of a record leaves none of it; it stands as "Disk full".
  if (outcome.Code != 0) RaiseInOutError(outcome.Code);
}

void AddRecord(RecordOutput& output, const HistoryRecord& record) {
  EncodeHistoryRecord(record, output.Buffer.get() + output.Count * kHistoryRecordSize);
  if (++output.Count == kRecordsPerWrite) WriteRecords(output);
}

// Converts the standard lines that stand whole in the reader's buffer, straight from it, up to
// the first other line or until too few bytes are left to read a line by position.
void ConvertStandardLines(TextLineReader& reader, RecordOutput& output) {
  const std::string_view text = BufferedText(reader);
  if (text.size() < kStandardLineReach) return;
  const char* const start = text.data();
  const char* const last = start + text.size() - kStandardLineReach;
  const char* line = start;
  HistoryRecord record;
  for (;;) {
    const std::size_t room = kRecordsPerWrite - output.Count;
    std::size_t count = 0;
    line = ParseCommonLines(line, last, output.Buffer.get() + output.Count * kHistoryRecordSize,
                            room, count);
    output.Count += count;
    if (output.Count == kRecordsPerWrite) WriteRecords(output);
    if (count == room) continue;
    // A standard line of another form, a line of no standard shape, or the end of the bytes.
    if (line > last) break;
    const char* next = ParseStandardLineAt(line, record);
    if (next == nullptr) break;
    AddRecord(output, record);
    line = next;
  }
  TakeBufferedText(reader, static_cast<std::size_t>(line - start));
}

void ConvertLines(TextLineReader& reader, RecordOutput& output) {
  std::string_view raw;
  std::string storage;
  HistoryRecord record;
  for (;;) {
    ConvertStandardLines(reader, output);
    // The line that is not standard, or that stands near the end of the bytes read.
    if (!ReadRawLine(reader, raw)) return;
    if (!ParseStandardHistoryLine(raw, record)) record = ParseHistoryLine(LineText(raw, storage));
    AddRecord(output, record);
  }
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
  try {
    ConvertLines(reader, records);
  } catch (const ConverterError&) {
    // Every record of the lines before the failing one reaches the file first.
    WriteRecords(records);
    throw;
  }
  WriteRecords(records);
  input.Close();
  output.Close();
}
