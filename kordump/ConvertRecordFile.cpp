#include "ConvertRecordFile.h"

#include <span>
#include <string_view>

#include "ArgumentRule.h"
#include "FileNameRules.h"
#include "HistoryTextOutput.h"
#include "HistoryTextWriter.h"
#include "HistoryTextWriting.h"
#include "MyTime.h"
#include "Platform.h"
#include "ProgressLine.h"
#include "RecordFileReader.h"
#include "ScopedFile.h"

namespace kor {

void ConvertRecordFile(const std::string& name, const TimeTextSettings& settings, bool echo) {
  // Settings that the writer refuses are refused before any file is touched.
  CheckTimeTextSettings(settings);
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

  RecordFileBytes inputBytes(input.Handle);
  RecordFileReader records(inputBytes, source);
  HistoryTextWriter writer(settings);
  HistoryTextOutput text(output.Handle, echo);
  WriteHistoryTextBlocks(
      writer, [&records](std::size_t most) { return records.Read(most); },
      [&text](std::string_view lines) { text.Write(lines); });
  input.Close();
  output.Close();
}

void ConvertRecordFile(const std::string& name) {
  // The front end lets two arguments through only as "-p" and the file specification, so
  // their count alone says whether lines are echoed.
  ConvertRecordFile(name, ActiveTimeTextSettings(), ArgumentCount() == 2);
}

}  // namespace kor
