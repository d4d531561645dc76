#include "RunConverter.h"

#include <cstddef>
#include <memory>
#include <new>

#include "ArgumentRule.h"
#include "FailureReport.h"
#include "FileNameRules.h"
#include "LocaleTimeSettings.h"
#include "MyTime.h"
#include "OutOfMemory.h"
#include "Platform.h"
#include "RunStopped.h"
#include "StandardOutput.h"
#include "WildcardMatch.h"

namespace kor {

namespace {

// Runs the steps up to the exit code; every error escapes to the caller.
int RunSteps(const ConverterTable& table) {
  const int count = ArgumentCount();
  std::string fileSpecification;
  if (table.AcceptsEchoOption && count == 2) {
    if (ArgumentAt(1) != "-p") {
      WriteStandardOutput(table.UsageText);
      return 1;
    }
    fileSpecification = ArgumentAt(2);
  } else {
    if (count != 1) {
      WriteStandardOutput(table.UsageText);
      return 1;
    }
    fileSpecification = ArgumentAt(1);
    if (fileSpecification == "-h") {
      WriteStandardOutput(table.HelpText);
      return 0;
    }
    if (fileSpecification == "-v") {
      WriteStandardOutput(table.VersionText);
      WriteStandardOutput(kLineEnd);
      return 0;
    }
  }

  if (ExtensionOf(fileSpecification).empty()) fileSpecification += table.DefaultExtension;

  // Each match is handed on with the file specification's directory part in front, so that the
  // file that matched is the file converted.
  const std::string directoryPart = SearchDirectoryPart(fileSpecification);
  std::string name;
  // Closed on every path: also where a conversion fails or stops.
  const ScopedSearch search = FindFirstEntry(fileSpecification, name, WildcardMatch);
  if (search == nullptr) {
    WriteStandardOutput("ERROR: File not found ");
    WriteStandardOutput(fileSpecification);
    return 0;
  }
  // The room every conversion of the run takes in turn, made once: nothing of one file's
  // conversion is carried into the next, so only the making of buffers is spared.
  const auto readRoom = std::make_unique_for_overwrite<std::byte[]>(table.ReadRoom);
  const auto writeRoom = std::make_unique_for_overwrite<std::byte[]>(table.WriteRoom);
  const ScratchRoom room{{readRoom.get(), table.ReadRoom}, {writeRoom.get(), table.WriteRoom}};
  do {
    table.ConvertFile(directoryPart + name, room);
  } while (FindNextEntry(*search, name));
  return 0;
}

}  // namespace

void StartConverter(int argc, char** argv) {
  // First, so that running out of memory is reported from the very start.
  WatchOutOfMemory();
  StartProcess(argc, argv);
  SetCommandLineArguments(ArgumentsOf(ProcessCommandLine()));
  SetActiveTimeTextSettings(LocaleTimeTextSettings(ReadLocaleTimeItems()));
}

int RunConverter(const ConverterTable& table) {
  try {
    const int exitCode = RunSteps(table);
    FlushStandardOutput();
    return exitCode;
  } catch (const ConverterError& error) {
    return ReportFailure(error);
  } catch (const std::bad_alloc&) {
    return ReportOutOfMemory();
  } catch (const RunStopped&) {
    // Stopped on request: what standard output still holds goes out, then the program ends
    // as the request ends a program, without a report. A second request cuts this short.
    FlushStandardOutputQuietly();
    EndStoppedProcess();
  }
}

}  // namespace kor
