// Files on Windows: handles from CreateFileA with the access and sharing of each use, every
// failure raised at once with the system's own error code.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "ConverterErrors.h"
#include "Platform.h"
#include "StandardStreamsWin32.h"

namespace kor {

namespace {

// The most bytes one ReadFile call is asked for.
constexpr std::size_t kLargestTransfer = 1u << 30;

HANDLE HandleOf(FileHandle file) { return reinterpret_cast<HANDLE>(file); }

FileHandle FileHandleOf(HANDLE handle) { return reinterpret_cast<FileHandle>(handle); }

[[noreturn]] void RaiseLastError() { RaiseInOutError(static_cast<int>(GetLastError())); }

struct FileAccess {
  DWORD Access;
  DWORD Sharing;
};

FileAccess AccessFor(FileUse use) {
  switch (use) {
    case FileUse::TextInput:
      return {GENERIC_READ, FILE_SHARE_READ};
    case FileUse::RecordOutput:
      return {GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE};
    case FileUse::RecordInput:
      return {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE};
    case FileUse::TextOutput:
      break;
  }
  return {GENERIC_WRITE, FILE_SHARE_READ};
}

// What tells an open file from every other: its volume's serial number and its id there.
struct FileIdentity {
  std::uint64_t Volume = 0;
  FILE_ID_128 Id{};
};

// The identity from the 128-bit file id where the system gives it, else from the file index.
// The file id is also given for handles on which the file index fails: under Wine, those that
// the host process passed in, whose volume it shows as 0 since Wine does not know it.
bool IdentityOf(HANDLE file, FileIdentity& identity) {
  FILE_ID_INFO id;
  if (GetFileInformationByHandleEx(file, FileIdInfo, &id, sizeof id) != FALSE) {
    identity.Volume = id.VolumeSerialNumber;
    identity.Id = id.FileId;
    return true;
  }
  BY_HANDLE_FILE_INFORMATION information;
  if (GetFileInformationByHandle(file, &information) == FALSE) return false;
  identity.Volume = information.dwVolumeSerialNumber;
  const std::uint64_t index =
      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
  std::memcpy(identity.Id.Identifier, &index, sizeof index);
  return true;
}

// True when the two handles show the same size and times, or when either cannot be asked: a
// refusal costs less than a file that reports and data are mixed into.
bool SameSizeAndTimes(HANDLE a, HANDLE b) {
  FILE_BASIC_INFO timesA;
  FILE_BASIC_INFO timesB;
  LARGE_INTEGER sizeA;
  LARGE_INTEGER sizeB;
  if (GetFileInformationByHandleEx(a, FileBasicInfo, &timesA, sizeof timesA) == FALSE ||
      GetFileInformationByHandleEx(b, FileBasicInfo, &timesB, sizeof timesB) == FALSE ||
      GetFileSizeEx(a, &sizeA) == FALSE || GetFileSizeEx(b, &sizeB) == FALSE) {
    return true;
  }
  return sizeA.QuadPart == sizeB.QuadPart &&
         timesA.CreationTime.QuadPart == timesB.CreationTime.QuadPart &&
         timesA.LastWriteTime.QuadPart == timesB.LastWriteTime.QuadPart &&
         timesA.ChangeTime.QuadPart == timesB.ChangeTime.QuadPart;
}

// True when the two open handles lead to the same file. Where one handle's volume is not known
// (a serial of 0 beside another), the same file id counts when the size and the times agree
// too, so that a file of the same id on another volume is not taken for it.
bool SameFile(HANDLE a, HANDLE b) {
  // Only a file on disk is emptied by a create or mixed into by a write; a device on both sides
  // (the NUL device as input and as output) is no match.
  if (GetFileType(a) != FILE_TYPE_DISK || GetFileType(b) != FILE_TYPE_DISK) return false;
  FileIdentity identityA;
  FileIdentity identityB;
  if (!IdentityOf(a, identityA) || !IdentityOf(b, identityB)) return false;
  if (std::memcmp(&identityA.Id, &identityB.Id, sizeof identityA.Id) != 0) return false;
  if (identityA.Volume == identityB.Volume) return true;
  if (identityA.Volume != 0 && identityB.Volume != 0) return false;
  return SameSizeAndTimes(a, b);
}

// True when `name` leads to the same file as the open `file`. The name is opened for its
// attributes only, which no sharing mode refuses.
bool NameLeadsTo(const std::string& name, HANDLE file) {
  const HANDLE probe = CreateFileA(name.c_str(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe == INVALID_HANDLE_VALUE) return false;
  const bool same = SameFile(probe, file);
  CloseHandle(probe);
  return same;
}

// Standard output when it writes to a file on disk; null otherwise. One that cannot be written
// (open for reading only) reaches no file: it fails at the progress line instead.
HANDLE StandardOutputFile() {
  if (!StandardOutputUsable()) return nullptr;
  const HANDLE standardOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  if (standardOutput == nullptr || standardOutput == INVALID_HANDLE_VALUE ||
      GetFileType(standardOutput) != FILE_TYPE_DISK) {
    return nullptr;
  }
  return standardOutput;
}

}  // namespace

FileHandle OpenInputFile(const std::string& name, FileUse use, StopCheck* /*stop*/) {
  const FileAccess access = AccessFor(use);
  // A directory cannot be opened this way; the system refuses it with code 5.
  const HANDLE file = CreateFileA(name.c_str(), access.Access, access.Sharing, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // Standard output open for writing on the input refuses the open by sharing; it is given
    // up, so that the text it holds does not reach the input before the failure report.
    const HANDLE standardOutput = StandardOutputFile();
    if (error == ERROR_SHARING_VIOLATION && standardOutput != nullptr &&
        NameLeadsTo(name, standardOutput)) {
      GiveUpStandardOutput();
    }
    RaiseInOutError(static_cast<int>(error));
  }
  return FileHandleOf(file);
}

// An open does not wait on Windows, so it has no stop to look at. A file that `source` maps
// cannot be emptied: CREATE_ALWAYS then fails by itself (MappedFilesWin32.cpp).
FileHandle CreateOutputFile(const std::string& name, FileUse use, FileHandle input,
                            StopCheck* /*stop*/, MemoryRange /*source*/) {
  // korpack's input refuses others write access, so creating over it fails with the sharing
  // violation by itself. kordump's input lets others write, and creating over it would empty
  // it: the name is compared with the open input first, and the same file fails the same way.
  if (input != kNoFile && NameLeadsTo(name, HandleOf(input))) {
    RaiseInOutError(InOutCode::kSharingViolation);
  }
  // Nor may standard output write to the output, which would mix reports and data, or to the
  // input, which the progress line and kordump's echo would change while it is read.
  const HANDLE standardOutput = StandardOutputFile();
  if (standardOutput != nullptr &&
      ((input != kNoFile && SameFile(standardOutput, HandleOf(input))) ||
       NameLeadsTo(name, standardOutput))) {
    GiveUpStandardOutput();
    RaiseInOutError(InOutCode::kSharingViolation);
  }
  const FileAccess access = AccessFor(use);
  const HANDLE file = CreateFileA(name.c_str(), access.Access, access.Sharing, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) RaiseLastError();
  return FileHandleOf(file);
}

OpenedFile OpenInput(const std::string& name, FileUse use, StopCheck* stop) {
  OpenedFile opened;
  opened.Handle = OpenInputFile(name, use, stop);
  try {
    opened.Version = FileVersionOf(opened.Handle);
  } catch (...) {
    AbandonFile(opened.Handle);
    throw;
  }
  return opened;
}

// The sharing modes and the name's comparison with the open input decide here, as for
// CreateOutputFile; the handle itself is what the checks compare.
OpenedFile CreateOutput(const std::string& name, FileUse use, const OpenedFile& input,
                        StopCheck* stop, MemoryRange source) {
  OpenedFile opened;
  opened.Handle = CreateOutputFile(name, use, input.Handle, stop, source);
  opened.PipeLimit = PipeWriteLimit(opened.Handle);
  return opened;
}

std::size_t ReadFromFile(FileHandle file, char* buffer, std::size_t size, StopCheck* stop) {
  DWORD got = 0;
  const auto wanted = static_cast<DWORD>(std::min(size, kLargestTransfer));
  if (ReadFile(HandleOf(file), buffer, wanted, &got, nullptr) == FALSE) {
    // A pipe whose writer is gone is the end of the input.
    const DWORD error = GetLastError();
    if (error != ERROR_BROKEN_PIPE && error != ERROR_HANDLE_EOF) {
      // A read cancelled by a stop request returns to the conversion.
      StopIfRequested(stop);
      RaiseInOutError(static_cast<int>(error));
    }
    got = 0;
  }
  // A read that no cancel reaches (one that waits in the host system under Wine) may come back
  // with the end of the input after a stop request: the run stops there, before a last line cut
  // short by the stop is taken for the input's last line.
  if (got == 0) StopIfRequested(stop);
  return got;
}

std::uint64_t FileSizeOf(FileHandle file) {
  LARGE_INTEGER size;
  if (GetFileSizeEx(HandleOf(file), &size) == FALSE) RaiseLastError();
  return static_cast<std::uint64_t>(size.QuadPart);
}

// A write that waits is cancelled by the program's own stop handler only
// (StopRequestsWin32.cpp); the caller's check is looked at between blocks.
WriteOutcome WriteToFile(FileHandle file, const char* data, std::size_t size, StopCheck* /*stop*/) {
  return WriteAllToHandle(HandleOf(file), data, size, ShortWrite::IsDiskFull);
}

std::size_t PipeWriteLimit(FileHandle file) { return PipeWriteLimitOfHandle(HandleOf(file)); }

FileVersion FileVersionOf(FileHandle file) {
  FileVersion version;
  if (GetFileType(HandleOf(file)) != FILE_TYPE_DISK) return version;
  FILE_BASIC_INFO times;
  LARGE_INTEGER size;
  if (GetFileInformationByHandleEx(HandleOf(file), FileBasicInfo, &times, sizeof times) == FALSE ||
      GetFileSizeEx(HandleOf(file), &size) == FALSE) {
    RaiseLastError();
  }
  // Times in units of 100 nanoseconds.
  version.Regular = true;
  version.Size = static_cast<std::uint64_t>(size.QuadPart);
  version.ModifiedSeconds = times.LastWriteTime.QuadPart / 10000000;
  version.ModifiedNanoseconds = times.LastWriteTime.QuadPart % 10000000 * 100;
  version.ChangedSeconds = times.ChangeTime.QuadPart / 10000000;
  version.ChangedNanoseconds = times.ChangeTime.QuadPart % 10000000 * 100;
  return version;
}

void CutFileTo(FileHandle file, std::uint64_t size) {
  LARGE_INTEGER position;
  position.QuadPart = static_cast<LONGLONG>(size);
  if (SetFilePointerEx(HandleOf(file), position, nullptr, FILE_BEGIN) == FALSE ||
      SetEndOfFile(HandleOf(file)) == FALSE) {
    RaiseLastError();
  }
}

void CloseFile(FileHandle file) {
  if (CloseHandle(HandleOf(file)) == FALSE) RaiseLastError();
}

void AbandonFile(FileHandle file) noexcept {
  if (file != kNoFile) CloseHandle(HandleOf(file));
}

}  // namespace kor
