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
#include "ProgressLine.h"
#include "RecordFileReader.h"
#include "ScopedFile.h"
#include "StandardOutput.h"
#include "Structs.h"

namespace {

constexpr std::size_t kTextPerWrite = 128 * 1024;

std::size_t WholeLines(const char* data, std::size_t stored) {
  std::size_t end = stored;
  while (end > 0 && data[end - 1] != '\n') --end;
  return end;
}

// Lines formed and not yet written, and the history text file they go to.
struct TextOutput {
  FileHandle File = kNoFile;
  std::uint64_t Size = 0;
  bool Echo = false;
  std::unique_ptr<char[]> Buffer;
  std::size_t Capacity = 0;
  std::size_t Used = 0;
};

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

void ConvertRecords(RecordFileReader& input, TextOutput& output, const TimeTextSettings& settings) {
  // Room for one more line, and for what its writing may overwrite past its end.
  const std::size_t room = LongestHistoryLine(settings) + kHistoryLineOverrun;
  HistoryLineFormat format;
  StartHistoryLineFormat(format, settings);
  for (;;) {
    // As many records as the text buffer has room for the lines of.
    const std::size_t most = (output.Capacity - output.Used - room) / room + 1;
    std::size_t count = 0;
    const unsigned char* bytes = NextRecords(input, most, count);
    if (bytes == nullptr) return;
    char* const buffer = output.Buffer.get();
    char* out = buffer + output.Used;
    try {
      FormatHistoryLines(out, bytes, count, format);
    } catch (const ConverterError&) {
      // A time that the conversion refuses leaves the complete lines before it.
      output.Used = static_cast<std::size_t>(out - buffer);
      throw;
    }
    output.Used = static_cast<std::size_t>(out - buffer);
    if (output.Capacity - output.Used < room) WriteLines(output);
  }
}

}  // namespace

void ConvertRecordFile(const std::string& name) {
  const std::string outputName = WithExtension(BareNameOf(name), ".asc");
  ScopedFile input(OpenInputFile(name, FileUse::RecordInput));
  ScopedFile output(CreateOutputFile(outputName, FileUse::TextOutput, input.Handle));

  WriteProgressLine(name, outputName);

  const TimeTextSettings& settings = ActiveTimeTextSettings();
  RecordFileReader records;
  StartRecordFileReader(records, input.Handle);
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
