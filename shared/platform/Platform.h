// What the programs ask of the operating system. Implemented once per platform, in the files
// named ...Posix.cpp and ...Win32.cpp; the build picks one set. Nothing outside those files
// asks which platform it runs on.
//
// Failed operations raise EInOutError with the run-time's codes (2 "File not found",
// 5 "File access denied", 101 "Disk full", ...) or the system's own code passed through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "RunStopped.h"
#include "StopCheck.h"

namespace kor {

// --- Process ---------------------------------------------------------------------------------

// Called by each program's entry, once the out-of-memory watch is on: records the command line,
// makes the standard handles safe to use and starts watching for stop requests.
void StartProcess(int argc, char** argv);

// The command line as the system hands it over. A POSIX shell has split it into words already;
// Windows hands over one line, the program's own name first, for the program's argument rule
// to split.
struct CommandLine {
  bool WholeLine = false;          // true: `Line` holds the line; false: `Words` hold the words
  std::vector<std::string> Words;  // the words after the program's own name, as given
  std::string Line;
  // True for the first byte of a two-byte character in the line's code page; null where the
  // code page has none.
  bool (*IsLeadByte)(unsigned char) = nullptr;
};

// The command line that StartProcess recorded.
const CommandLine& ProcessCommandLine();

// The user's locale time items as the system states them. A POSIX locale states its time
// formats in strftime's directives:
struct LocaleTimeFormats {
  std::string TimeFormat;        // T_FMT
  std::string TwelveHourFormat;  // T_FMT_AMPM
  std::string AmDesignator;      // AM_STR
  std::string PmDesignator;      // PM_STR
};
// A Windows locale states six items, the first three as integer texts; one that cannot be read
// is its default:
struct LocaleTimeItemTexts {
  std::string LeadingZero;         // LOCALE_ITLZERO, "0" by default
  std::string Clock;               // LOCALE_ITIME, "0" by default
  std::string DesignatorPosition;  // LOCALE_ITIMEMARKPOSN, "0" by default
  std::string Separator;           // LOCALE_STIME, ":" by default or when longer than one byte
  std::string AmDesignator;        // LOCALE_S1159, "am" by default
  std::string PmDesignator;        // LOCALE_S2359, "pm" by default
};
using LocaleTimeItems = std::variant<LocaleTimeFormats, LocaleTimeItemTexts>;

// Reads the user's locale time items: on POSIX systems those of the locale that LC_ALL, LC_TIME
// and LANG choose for times (the C locale's where it cannot be opened), on Windows those of the
// thread's locale. The process's locale, and every thread's, is left as it is.
LocaleTimeItems ReadLocaleTimeItems();

// The program file's name without its directory, as the failure report names it. Takes no
// memory: the report uses it when none is left.
std::string_view ModuleFileName() noexcept;

// The offset of a code address from the load address of the program image.
std::uintptr_t ImageOffsetOf(const void* address);

// --- Stop requests -------------------------------------------------------------------------

// Starts watching for the requests that end a run from outside: SIGINT, SIGTERM and SIGHUP
// (one that the program was started with ignored stays ignored); on Windows the console's
// Ctrl-C, Ctrl-Break and close events. The handler only records the request; a read or write
// that waits meanwhile returns, and the conversions stop at their next look (RunStopped.h).
void WatchStopRequests();

// True once a stop has been requested.
bool StopRequested() noexcept;

// The conversions' look: raises RunStopped once a stop has been requested.
inline void StopIfRequested() {
  if (StopRequested()) throw RunStopped{};
}

// The same looks at the caller's own check where one is handed down (StopCheck.h), at the
// program's stop requests where `stop` is null.
inline bool StopRequested(StopCheck* stop) {
  return stop != nullptr ? stop->Requested() : StopRequested();
}
inline void StopIfRequested(StopCheck* stop) {
  if (stop != nullptr) {
    (*stop)();
  } else {
    StopIfRequested();
  }
}

// Ends the process as the stop request ends a program: on POSIX systems the signal's default
// action (exit status 128 + its number as a shell shows it), on Windows the exit code of a
// process ended by Ctrl-C.
[[noreturn]] void EndStoppedProcess();

// --- Names and the directory search ----------------------------------------------------------

// The characters that end a directory part of a name.
struct NameDelimiters {
  std::string_view Delimiters;
  // True for the first byte of a two-byte character; null where the code page has none.
  bool (*IsLeadByte)(unsigned char) = nullptr;
};
// The delimiters of the platform's names.
const NameDelimiters& PlatformNameDelimiters();

// The directory part of a file specification, through its last directory delimiter, in the
// form in which it is put in front of each matching entry's name; empty when there is none.
std::string SearchDirectoryPart(const std::string& fileSpecification);

struct DirectorySearch;

// Closes a search: its listing or its system handle, and its memory.
struct SearchCloser {
  void operator()(DirectorySearch* search) const noexcept;
};
// An open search, closed when it goes out of scope, on every path: also where a conversion of
// one of its matches fails or stops.
using ScopedSearch = std::unique_ptr<DirectorySearch, SearchCloser>;

// True when an entry's name matches a search pattern.
using NameMatch = bool (*)(std::string_view pattern, std::string_view name);

// Opens a search for the entries that match the last component of `fileSpecification` and yields
// the first one's name; null when there is none, whatever the reason. Where the system has no
// matching of its own (POSIX systems), `matches` decides which names match; on Windows the
// system's search matches.
ScopedSearch FindFirstEntry(const std::string& fileSpecification, std::string& name,
                            NameMatch matches);
// Yields the next entry's name; false when there is none.
bool FindNextEntry(DirectorySearch& search, std::string& name);

// --- Files -----------------------------------------------------------------------------------

using FileHandle = std::intptr_t;
inline constexpr FileHandle kNoFile = -1;

// How a conversion uses a file; each use has its own access and sharing with other processes.
enum class FileUse {
  TextInput,     // korpack's history text file: read; others may read
  RecordOutput,  // korpack's record file: read and write; others may read and write
  RecordInput,   // kordump's record file: read; others may read and write
  TextOutput,    // kordump's history text file: write; others may read
};

// In the functions below, `stop` is the caller's stop check (StopCheck.h); null looks at the
// program's stop requests. An open, read or write that waits (a FIFO, a pipe, a terminal) and
// is interrupted by a signal asks it, and stops when it says so; otherwise it waits on.

// What tells whether a file has changed: its size and the times of its last modification and
// of its last change. Only regular files have one; a pipe or a terminal is a stream.
struct FileVersion {
  bool Regular = false;
  std::uint64_t Size = 0;
  std::int64_t ModifiedSeconds = 0;
  std::int64_t ModifiedNanoseconds = 0;
  std::int64_t ChangedSeconds = 0;
  std::int64_t ChangedNanoseconds = 0;

  friend bool operator==(const FileVersion&, const FileVersion&) = default;
};

// Opens an existing file for reading. A directory fails with code 5. A file that standard
// output writes to fails with code 32, and standard output is given up so that nothing more
// reaches the file. An open that a stop cuts short raises RunStopped.
FileHandle OpenInputFile(const std::string& name, FileUse use, StopCheck* stop = nullptr);

// Memory a caller writes from: an output file that any byte of it maps is refused as the input
// itself is.
struct MemoryRange {
  const void* Start = nullptr;
  std::size_t Size = 0;
};

// True when a page of `memory` is a mapping of the file open at `file` (through any of its
// names). Where the system does not say which file backs a range (or refuses itself to empty a
// mapped file, as Windows does), false.
bool MemoryMapsFile(MemoryRange memory, FileHandle file);

// Creates the output file, or empties an existing one. When the name leads to the open
// `input` itself, to a file that standard output writes to, or to a file that `source` maps,
// fails with code 32 and leaves the input and an existing file untouched (standard output
// given up as above). An open that a stop cuts short raises RunStopped.
FileHandle CreateOutputFile(const std::string& name, FileUse use, FileHandle input,
                            StopCheck* stop = nullptr, MemoryRange source = {});

// An open file with what its open found out about it, so that a conversion need not ask the
// system again for each of the checks that use it.
struct OpenedFile {
  FileHandle Handle = kNoFile;
  // An input's version as its open found it (FileVersionOf); the changed-input check compares
  // the version at the input's end with it.
  FileVersion Version;
  // Which file it is, where the system tells it with the version (the device and the file's
  // number there); 0 and 0 where it does not. The output's same-file check compares it.
  std::uint64_t Device = 0;
  std::uint64_t Number = 0;
  // An output's PipeWriteLimit.
  std::size_t PipeLimit = 0;
};

// OpenInputFile, with the input's version at its open: one look at the file serves the checks
// of the open and the version the changed-input check starts from.
OpenedFile OpenInput(const std::string& name, FileUse use, StopCheck* stop = nullptr);

// CreateOutputFile against the open `input` as OpenInput found it, with the output's
// PipeWriteLimit: one open and one look at the new file decide whether it is the input, a
// file that standard output writes to, an existing file nobody may write, or new.
OpenedFile CreateOutput(const std::string& name, FileUse use, const OpenedFile& input,
                        StopCheck* stop = nullptr, MemoryRange source = {});

// Reads up to `size` bytes; 0 at the end of the file. A read that a stop cuts short raises
// RunStopped.
std::size_t ReadFromFile(FileHandle file, char* buffer, std::size_t size,
                         StopCheck* stop = nullptr);

// The file's current size in bytes.
std::uint64_t FileSizeOf(FileHandle file);

// The outcome of a write: how many bytes were stored, and the I/O code that stopped it (0 when
// all were stored). A write that stores nothing further ends with 101 "Disk full"; one that a
// stop request cuts short ends with InOutCode::kStopped. Once a stop has been requested, a
// write that cannot go ahead at once (a full pipe, a FIFO that nobody reads) is given up with
// InOutCode::kStopped rather than waited on; so are those of standard output and standard error.
struct WriteOutcome {
  std::size_t Stored = 0;
  int Code = 0;
};
WriteOutcome WriteToFile(FileHandle file, const char* data, std::size_t size,
                         StopCheck* stop = nullptr);

// The most bytes that one write to `file` delivers whole or not at all, where `file` is a pipe
// or a FIFO: what is written to it in pieces of at most that size, each ending with a unit,
// reaches its reader in whole units whatever ends the run. 0 for any other file, which takes a
// block of any size. Asked once for each file opened, not for each write.
std::size_t PipeWriteLimit(FileHandle file);

FileVersion FileVersionOf(FileHandle file);

// Cuts the file back to `size` bytes.
void CutFileTo(FileHandle file, std::uint64_t size);

void CloseFile(FileHandle file);

// Closes a file on a failure path, where its own result no longer matters.
void AbandonFile(FileHandle file) noexcept;

// --- Memory ----------------------------------------------------------------------------------

// Memory for a large result that is filled at once, at least `size` bytes, which std::realloc
// and std::free manage as any other: on POSIX systems a block of at least 2 MiB is aligned to
// 2 MiB and advised to be backed by huge pages where the system offers them (far fewer page
// faults while it is filled); elsewhere std::malloc's. Null when there is no memory.
void* AllocateLargeBlock(std::size_t size) noexcept;

// --- Standard streams ------------------------------------------------------------------------

// False when the process has no usable standard output.
bool StandardOutputUsable();
bool StandardOutputIsTerminal();
WriteOutcome WriteStandardOutputUnbuffered(const char* data, std::size_t size);
// PipeWriteLimit of standard output, looked at once.
std::size_t StandardOutputPipeWriteLimit();

// Writes the failure report to standard error, unbuffered, in the console's code page.
void WriteToStandardError(std::string_view text) noexcept;

}  // namespace kor
