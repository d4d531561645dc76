#include "ConvertRecordFile.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "ArgumentRule.h"
#include "ConverterErrors.h"
#include "FileNameRules.h"
#include "HistoryLineText.h"
#include "MyTime.h"
#include "OutputFile.h"
#include "Platform.h"
#include "ScopedFile.h"
#include "StandardOutput.h"
#include "Structs.h"

namespace {

constexpr std::size_t kRecordsPerRead = 4096;
constexpr std::size_t kTextPerWrite = 128 * 1024;

std::size_t WholeLines(const char* data, std::size_t stored) {
  std::size_t end = stored;
  while (end > 0 && data[end - 1] != '\n') --end;
  return end;
}

// Records read from the record file and not yet converted.
struct RecordInput {
  FileHandle File = kNoFile;
  std::uint64_t Position = 0;  // bytes read so far
  std::unique_ptr<unsigned char[]> Buffer =
      std::make_unique_for_overwrite<unsigned char[]>(kRecordsPerRead * kHistoryRecordSize);
  std::size_t Count = 0;   // records in the buffer
  std::size_t Next = 0;    // next record to convert
  bool ShortRead = false;  // the file delivered less than its size promised
};

// Lines formed and not yet written, and the history text file they go to.
struct TextOutput {
  FileHandle File = kNoFile;
  std::uint64_t Size = 0;
  bool Echo = false;
  std::unique_ptr<char[]> Buffer;
  std::size_t Capacity = 0;
  std::size_t Used = 0;
};

// Refills the record buffer. The file's size is asked again each time the records read are
// used up, so records appended meanwhile are converted too. False at the end.
bool ReadRecords(RecordInput& input) {
  if (input.ShortRead) RaiseInOutError(InOutCode::kReadBeyondEnd);
  const std::uint64_t recordsInFile = FileSizeOf(input.File) / kHistoryRecordSize;
  const std::uint64_t recordsRead = input.Position / kHistoryRecordSize;
  if (recordsRead >= recordsInFile) return false;
  const std::uint64_t wanted =
      std::min<std::uint64_t>(recordsInFile - recordsRead, kRecordsPerRead);
  const std::size_t bytesWanted = static_cast<std::size_t>(wanted) * kHistoryRecordSize;
  char* buffer = reinterpret_cast<char*>(input.Buffer.get());
  std::size_t got = 0;
  while (got < bytesWanted) {
    const std::size_t step = ReadFromFile(input.File, buffer + got, bytesWanted - got);
    if (step == 0) break;
    got += step;
  }
  input.Position += got;
  input.Count = got / kHistoryRecordSize;
  input.Next = 0;
  // A file shortened since its size was asked: the whole records delivered are converted,
  // then the read beyond its end fails.
  if (got < bytesWanted) input.ShortRead = true;
  if (input.Count == 0) RaiseInOutError(InOutCode::kReadBeyondEnd);
  return true;
}

// Writes the buffered lines to the file and, with the echo on, the same lines to standard
// output. A write that stops early keeps only complete lines, and only those are echoed.
void WriteLines(TextOutput& output) {
  const std::size_t used = output.Used;
  output.Used = 0;
  if (used == 0) return;
  const WriteOutcome outcome =
      AppendWholeUnits(output.File, output.Size, output.Buffer.get(), used, WholeLines);
  if (output.Echo && outcome.Stored != 0) {
    WriteStandardOutput(std::string_view(output.Buffer.get(), outcome.Stored));
  }
  if (outcome.Code != 0) RaiseInOutError(outcome.Code);
}

void ConvertRecords(RecordInput& input, TextOutput& output, const TimeTextSettings& settings) {
  // Room for one more line, and for what its writing may overwrite past its end.
  const std::size_t room = LongestHistoryLine(settings) + kHistoryLineOverrun;
  HistoryLineFormat format;
  StartHistoryLineFormat(format, settings);
  for (;;) {
    if (input.Next == input.Count && !ReadRecords(input)) return;
    char* const buffer = output.Buffer.get();
    char* out = buffer + output.Used;
    // The records read, as far as the text buffer has room for their lines.
    const std::size_t lines =
        std::min(input.Count - input.Next, (output.Capacity - output.Used - room) / room + 1);
    const unsigned char* bytes = input.Buffer.get() + input.Next * kHistoryRecordSize;
    for (std::size_t line = 0; line < lines; ++line) {
      // Used grows line by line: a time that the conversion refuses leaves the lines before it.
      out = FormatHistoryLine(out, DecodeHistoryRecord(bytes), format);
      bytes += kHistoryRecordSize;
      ++input.Next;
      output.Used = static_cast<std::size_t>(out - buffer);
    }
    if (output.Capacity - output.Used < room) WriteLines(output);
  }
}

}  // namespace

void ConvertRecordFile(const std::string& name) {
  const std::string outputName = WithExtension(BareNameOf(name), ".asc");
  ScopedFile input(OpenInputFile(name, FileUse::RecordInput));
  ScopedFile output(CreateOutputFile(outputName, FileUse::TextOutput, input.Handle));

  std::string progress = "Reading ";
  progress.append(name).append(" Writing ").append(outputName).append(kLineEnd);
  WriteStandardOutput(progress);

  const TimeTextSettings& settings = ActiveTimeTextSettings();
  RecordInput records;
  records.File = input.Handle;
  TextOutput text;
  text.File = output.Handle;
  text.Echo = ArgumentCount() == 2;
  text.Capacity = kTextPerWrite + LongestHistoryLine(settings) + kHistoryLineOverrun;
  text.Buffer = std::make_unique_for_overwrite<char[]>(text.Capacity);
  try {
    ConvertRecords(records, text, settings);
  } catch (const ConverterError&) {
    // The complete lines before the failing record reach the file, and the echo, first.
    WriteLines(text);
    throw;
  }
  input.Close();
  WriteLines(text);
  output.Close();
}
