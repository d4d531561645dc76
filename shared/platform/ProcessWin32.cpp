// Process start-up and the failure report's facts on Windows.
//
// The command line is the process's own (GetCommandLineA), handed over whole for the argument
// rule to split; the C run-time's argv, which follows other quoting rules, is not used.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>
#include <vector>

#include "AnsiCodePageWin32.h"
#include "Platform.h"

namespace kor {

namespace {

CommandLine& RecordedCommandLine() {
  static CommandLine commandLine;
  return commandLine;
}

}  // namespace

void StartProcess(int /*argc*/, char** /*argv*/) {
  const char* line = GetCommandLineA();
  CommandLine& commandLine = RecordedCommandLine();
  commandLine.WholeLine = true;
  commandLine.Line = line != nullptr ? line : "";
  commandLine.IsLeadByte = IsAnsiLeadByte;

  WatchStopRequests();
}

const CommandLine& ProcessCommandLine() { return RecordedCommandLine(); }

std::string_view ModuleFileName() noexcept {
  // Room for the longest path the system gives; a path cut short is not used.
  static char path[32768];
  const DWORD length = GetModuleFileNameA(nullptr, path, static_cast<DWORD>(sizeof path));
  if (length == 0 || length >= sizeof path) return {};
  // The name follows the last backslash or colon; the second byte of a double-byte character
  // is stepped over, as the name rules do.
  std::size_t start = 0;
  for (std::size_t pos = 0; pos < length; ++pos) {
    const auto c = static_cast<unsigned char>(path[pos]);
    if (IsAnsiLeadByte(c)) {
      ++pos;
    } else if (c == '\\' || c == ':') {
      start = pos + 1;
    }
  }
  return std::string_view(path + start, length - start);
}

std::uintptr_t ImageOffsetOf(const void* address) {
  if (address == nullptr) return 0;
  return reinterpret_cast<std::uintptr_t>(address) -
         reinterpret_cast<std::uintptr_t>(GetModuleHandleA(nullptr));
}

}  // namespace kor
