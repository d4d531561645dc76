#include "ConvertRecordFile.h"

#include <optional>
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
#include "ScratchRoom.h"

namespace kor {

namespace {

// The conversion, its records read into `recordRoom` and its lines built in `textRoom` (room
// of their own where these are empty).
void ConvertInRoom(const std::string& name, const TimeTextSettings& settings, bool echo,
                   std::span<unsigned char> recordRoom, std::span<char> textRoom) {
  // Settings that the writer refuses are refused before any file is touched.
  CheckTimeTextSettings(settings);
  const std::string outputName = WithExtension(BareNameOf(name), ".asc");
  // The input's open gives its version too: its kind and the size the first read goes up to.
  const OpenedFile openedInput = OpenInput(name, FileUse::RecordInput);
  ScopedFile input(openedInput.Handle);
  // A stop requested before or while the input opened ends the run before its output is
  // created or emptied.
  StopIfRequested();
  // A FIFO or a device has no size to end at: its records are read as they arrive.
  const RecordSource source =
      openedInput.Version.Regular ? RecordSource::File : RecordSource::Stream;
  const OpenedFile openedOutput = CreateOutput(outputName, FileUse::TextOutput, openedInput);
  ScopedFile output(openedOutput.Handle);

  WriteProgressLine(name, outputName);

  RecordFileBytes inputBytes(input.Handle, openedInput.Version.Size);
  std::optional<RecordFileReader> records;
  if (recordRoom.empty()) {
    records.emplace(inputBytes, source);
  } else {
    records.emplace(inputBytes, source, recordRoom);
  }
  HistoryTextWriter writer(settings);
  HistoryTextBlocks::LendRoom(writer, textRoom);
  HistoryTextOutput text(output.Handle, openedOutput.PipeLimit, echo);
  WriteHistoryTextBlocks(
      writer, [&records](std::size_t most) { return records->Read(most); },
      [&text](std::string_view lines) { text.Write(lines); });
  input.Close();
  output.Close();
}

// kordump's echo: on where the program runs with "-p". The front end lets two arguments
// through only as "-p" and the file specification, so their count alone says it.
bool EchoAsked() { return ArgumentCount() == 2; }

}  // namespace

void ConvertRecordFile(const std::string& name, const TimeTextSettings& settings, bool echo) {
  ConvertInRoom(name, settings, echo, {}, {});
}

void ConvertRecordFile(const std::string& name, const ScratchRoom& room) {
  // Bytes lent as room hold records as well as text: every one is written before it is read.
  ConvertInRoom(name, ActiveTimeTextSettings(), EchoAsked(),
                {reinterpret_cast<unsigned char*>(room.Read.data()), room.Read.size()},
                {reinterpret_cast<char*>(room.Write.data()), room.Write.size()});
}

void ConvertRecordFile(const std::string& name) {
  ConvertRecordFile(name, ActiveTimeTextSettings(), EchoAsked());
}

}  // namespace kor
