// Standard output and standard error on Windows: the process's standard handles, written with
// WriteFile. Standard output is looked at when it is first used; a console handle counts as a
// terminal, so the text channel writes it out after every write.
#include "StandardStreamsWin32.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <string>

#include "ConverterErrors.h"
#include "Platform.h"

namespace kor {

namespace {

// The most bytes one WriteFile call is asked for.
constexpr std::size_t kLargestTransfer = 1u << 30;

struct StandardOutputHandle {
  HANDLE Handle = nullptr;
  bool Usable = false;
  bool IsTerminal = false;
};

// False when the handle was opened without the right to write, as far as the system tells.
bool GrantsWriting(HANDLE handle) {
  using QueryObject = LONG(WINAPI*)(HANDLE, OBJECT_INFORMATION_CLASS, PVOID, ULONG, PULONG);
  const HMODULE system = GetModuleHandleA("ntdll.dll");
  const auto query = system == nullptr ? nullptr
                                       : reinterpret_cast<QueryObject>(reinterpret_cast<void (*)()>(
                                             GetProcAddress(system, "NtQueryObject")));
  PUBLIC_OBJECT_BASIC_INFORMATION information;
  if (query == nullptr ||
      query(handle, ObjectBasicInformation, &information, sizeof information, nullptr) < 0) {
    return true;
  }
  return (information.GrantedAccess & (FILE_WRITE_DATA | FILE_APPEND_DATA)) != 0;
}

// Looked at once, where standard output is first used, so that a handle that cannot be written
// fails the first write instead of the last. A handle opened without the right to write is
// told by its access; a file or a device is also written zero bytes, which changes nothing
// there and fails where the handle cannot be written (under Wine, a descriptor of the host
// process that is closed or open for reading only). A pipe is not written so: its reader would
// take a write of zero bytes for the end of the data.
const StandardOutputHandle& StandardOutput() {
  static const StandardOutputHandle output = [] {
    StandardOutputHandle found;
    found.Handle = GetStdHandle(STD_OUTPUT_HANDLE);
    if (found.Handle == nullptr || found.Handle == INVALID_HANDLE_VALUE) return found;
    const DWORD type = GetFileType(found.Handle);
    // An unknown type with an error is a handle that does not lead anywhere.
    if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) return found;
    if (!GrantsWriting(found.Handle)) return found;
    DWORD written = 0;
    if (type != FILE_TYPE_PIPE && WriteFile(found.Handle, "", 0, &written, nullptr) == FALSE) {
      // Any other failure (a full device, say) is left to the first write to report.
      const DWORD error = GetLastError();
      if (error == ERROR_ACCESS_DENIED || error == ERROR_INVALID_HANDLE) return found;
    }
    found.Usable = true;
    found.IsTerminal = type == FILE_TYPE_CHAR;
    return found;
  }();
  return output;
}

// A pipe's pieces: the size of the buffer that a pipe made with the system's default size has,
// so that one piece fits in an empty pipe whole.
constexpr std::size_t kPipePiece = 4096;

}  // namespace

std::size_t PipeWriteLimitOfHandle(void* handle) {
  return GetFileType(handle) == FILE_TYPE_PIPE ? kPipePiece : 0;
}

WriteOutcome WriteAllToHandle(void* handle, const char* data, std::size_t size,
                              ShortWrite shortWrite) {
  WriteOutcome outcome;
  while (outcome.Stored < size) {
    const auto wanted = static_cast<DWORD>(std::min(size - outcome.Stored, kLargestTransfer));
    DWORD written = 0;
    if (WriteFile(handle, data + outcome.Stored, wanted, &written, nullptr) == FALSE) {
      // A write cancelled by a stop request is no failure of its own.
      outcome.Code = StopRequested() ? InOutCode::kStopped : static_cast<int>(GetLastError());
      outcome.Stored += written;
      break;
    }
    outcome.Stored += written;
    if (outcome.Stored < size && StopRequested()) {
      outcome.Code = InOutCode::kStopped;
      break;
    }
    if (written == 0 || (written < wanted && shortWrite == ShortWrite::IsDiskFull)) {
      outcome.Code = InOutCode::kDiskFull;
      break;
    }
  }
  return outcome;
}

// Set once the file layer has found standard output leading to an input or an output.
bool standardOutputGivenUp = false;

void GiveUpStandardOutput() { standardOutputGivenUp = true; }

bool StandardOutputUsable() { return StandardOutput().Usable && !standardOutputGivenUp; }

bool StandardOutputIsTerminal() { return StandardOutput().IsTerminal; }

std::size_t StandardOutputPipeWriteLimit() {
  static const std::size_t limit =
      StandardOutputUsable() ? PipeWriteLimitOfHandle(StandardOutput().Handle) : 0;
  return limit;
}

WriteOutcome WriteStandardOutputUnbuffered(const char* data, std::size_t size) {
  WriteOutcome outcome = WriteAllToHandle(StandardOutput().Handle, data, size, ShortWrite::Repeat);
  // A standard handle that does not lead anywhere (one the parent left closed, say) is no
  // usable standard output.
  if (outcome.Code == ERROR_INVALID_HANDLE) outcome.Code = InOutCode::kNotOpenForOutput;
  return outcome;
}

void WriteToStandardError(std::string_view text) noexcept {
  const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || text.empty()) return;
  // The report is written in the console's (OEM) code page, converted in a buffer of its own
  // so that no memory is taken; a text too long for it goes out as it stands.
  char converted[2048];
  if (text.size() > sizeof converted) {
    WriteAllToHandle(handle, text.data(), text.size(), ShortWrite::Repeat);
    return;
  }
  text.copy(converted, text.size());
  CharToOemBuffA(converted, converted, static_cast<DWORD>(text.size()));
  WriteAllToHandle(handle, converted, text.size(), ShortWrite::Repeat);
}

}  // namespace kor
