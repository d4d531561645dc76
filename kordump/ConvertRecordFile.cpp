#include "ConvertRecordFile.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "ArgumentRule.h"
#include "ConverterErrors.h"
#include "FileNameRules.h"
#include "HistoryLineText.h"
#include "HistoryLineTextFast.h"
#include "MyTime.h"
#include "OutputFile.h"
#include "Platform.h"
#include "ProgressLine.h"
#include "RecordFileReader.h"
#include "RunStopped.h"
#include "ScopedFile.h"
#include "StandardOutput.h"
#include "Structs.h"

namespace kor {

namespace {

// Lines are written in blocks rather than one write each. The block leaves before every read
// of the record file and has room for the lines of all the records one read brings in, so
// that it is written once per read and never holds more than those lines.

// Lines formed and not yet written, and the history text file they go to.
struct TextFileWriter {
  FileHandle File = kNoFile;
  std::uint64_t Size = 0;
  bool Echo = false;
  // Where the file or standard output is a pipe or a FIFO: the most bytes of complete lines
  // that one write carries to it (PipeWriteLimit); 0 for any other kind.
  std::size_t FilePipeLimit = 0;
  std::size_t EchoPipeLimit = 0;
  std::unique_ptr<char[]> Buffer;
  std::size_t Capacity = 0;
  std::size_t Used = 0;
};

// The echo of complete lines, written through after what the standard output buffer holds.
WriteOutcome EchoLines(FileHandle /*standardOutput*/, const char* lines, std::size_t size) {
  WriteOutcome outcome;
  outcome.Code = WriteStandardOutputThrough(std::string_view(lines, size), outcome.Stored);
  return outcome;
}

// Writes the buffered lines to the file and, with the echo on, the same lines to standard
// output; a pipe or a FIFO gets them in pieces of complete lines, so that its reader never sees
// part of one. A write that stops early keeps only complete lines: the file is cut back to its
// last complete line, only the lines it keeps are echoed, and when the echo stops early the
// file (unless a pipe) is cut back again to the complete lines that reached standard output.
// Then the first
// failure is raised. A stop is not looked at here, so that where a failure already ends the
// run, a stop requested meanwhile does not take the place of its report.
void WriteLines(TextFileWriter& output) {
  const std::size_t used = output.Used;
  output.Used = 0;
  if (used == 0) return;
  const char* const lines = output.Buffer.get();
  const std::uint64_t sizeBefore = output.Size;
  const WriteOutcome written =
      AppendWholeUnits(output.File, output.Size, lines, used, WholeLines, output.FilePipeLimit);
  int failure = written.Code;
  if (output.Echo && written.Stored != 0) {
    const WriteOutcome echoed = WriteWholePieces(EchoLines, kNoFile, lines, written.Stored,
                                                 output.EchoPipeLimit, WholeLines);
    // A pipe or a FIFO is not cut back: its reader already has the lines.
    if (echoed.Code != 0 && output.FilePipeLimit == 0) {
      const std::size_t kept = WholeLines(lines, echoed.Stored);
      try {
        CutFileTo(output.File, sizeBefore + kept);
        output.Size = sizeBefore + kept;
      } catch (const EInOutError&) {
        // The echo's own failure is the one reported.
      }
    }
    if (failure == 0) failure = echoed.Code;
  }
  if (failure != 0) RaiseWriteFailure(failure);
}

void ConvertRecords(RecordFileReader& input, TextFileWriter& output,
                    const TimeTextSettings& settings) {
  // Room for one more line, and for what its writing may overwrite past its end.
  const std::size_t room = LongestHistoryLine(settings) + kHistoryLineOverrun;
  HistoryLineCache cache(settings);
  for (;;) {
    // The lines formed so far leave before the record file is read again, so that they are
    // in the output while the read goes on, and a stop meanwhile loses none of them.
    if (!input.RecordsBuffered()) WriteLines(output);
    // A stop is looked at here, after each write and each block of lines, and after each read.
    StopIfRequested();
    // As many records as the text buffer has room for the lines of.
    const std::size_t most = (output.Capacity - output.Used - room) / room + 1;
    std::size_t count = 0;
    const unsigned char* bytes = input.NextRecords(most, count);
    StopIfRequested();
    if (bytes == nullptr) return;
    char* const buffer = output.Buffer.get();
    char* out = buffer + output.Used;
    try {
      AppendHistoryLines(out, bytes, count, cache);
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
  // A stop requested before or while the input opened ends the run before its output is
  // created or emptied.
  StopIfRequested();
  // A FIFO or a device has no size to end at: its records are read as they arrive.
  const RecordSource source =
      FileVersionOf(input.Handle).Regular ? RecordSource::File : RecordSource::Stream;
  ScopedFile output(CreateOutputFile(outputName, FileUse::TextOutput, input.Handle));

  WriteProgressLine(name, outputName);

  const TimeTextSettings& settings = ActiveTimeTextSettings();
  RecordFileBytes inputBytes(input.Handle);
  RecordFileReader records(inputBytes, source);
  TextFileWriter text;
  text.File = output.Handle;
  // The front end lets two arguments through only as "-p" and the file specification, so
  // their count alone says whether lines are echoed, with no option handed to each conversion.
  text.Echo = ArgumentCount() == 2;
  text.FilePipeLimit = PipeWriteLimit(output.Handle);
  if (text.Echo) text.EchoPipeLimit = StandardOutputPipeWriteLimit();
  text.Capacity = kRecordsPerBlock * LongestHistoryLine(settings) + kHistoryLineOverrun;
  text.Buffer = std::make_unique_for_overwrite<char[]>(text.Capacity);
  try {
    ConvertRecords(records, text, settings);
  } catch (...) {
    // A failure or a stop: the complete lines before that point reach the file, and the
    // echo, first.
    WriteLines(text);
    throw;
  }
  input.Close();
  WriteLines(text);
  output.Close();
}

}  // namespace kor
