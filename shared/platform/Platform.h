// What the programs ask of the operating system. Implemented once per platform, in the files
// named ...Posix.cpp and ...Win32.cpp; the build picks one set. Nothing outside those files
// asks which platform it runs on.
//
// Failed operations raise EInOutError with the run-time's codes (2 "File not found",
// 5 "File access denied", 101 "Disk full", ...) or the system's own code passed through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FileNameRules.h"
#include "MyTime.h"

namespace kor {

// --- Process ---------------------------------------------------------------------------------

// Called first by each program's entry: records the command line, makes the standard handles
// safe to use, and reads the user's locale time settings into the active TimeTextSettings.
void StartProcess(int argc, char** argv);

// The user's locale time settings, read once at start-up by StartProcess.
TimeTextSettings ReadLocaleTimeTextSettings();

// The arguments after the program's own name, by the platform's argument rule.
const std::vector<std::string>& CommandLineArguments();

// The program file's name without its directory, as the failure report names it. Takes no
// memory: the report uses it when none is left.
std::string_view ModuleFileName() noexcept;

// The offset of a code address from the load address of the program image.
std::uintptr_t ImageOffsetOf(const void* address);

// --- Stop requests -------------------------------------------------------------------------

// Starts watching for the requests that end a run from outside: SIGINT, SIGTERM and SIGHUP
// (one that the program was started with ignored stays ignored); on Windows the console's
// Ctrl-C, Ctrl-Break and close events. The handler only records the request; a read or write
// that waits meanwhile returns, and the conversions stop at their next look (RunInterrupted.h).
void WatchStopRequests();

// True once a stop has been requested.
bool StopRequested() noexcept;

// Ends the process as the stop request ends a program: on POSIX systems the signal's default
// action (exit status 128 + its number as a shell shows it), on Windows the exit code of a
// process ended by Ctrl-C.
[[noreturn]] void EndStoppedProcess();

// --- Names and the directory search ----------------------------------------------------------

// The characters that end a directory part of a name.
const NameDelimiters& PlatformNameDelimiters();

// The directory part of a file specification, through its last directory delimiter, in the
// form in which it is put in front of each matching entry's name; empty when there is none.
std::string SearchDirectoryPart(const std::string& fileSpecification);

struct DirectorySearch;

// Opens a search for the entries that match the last component of `fileSpecification` and yields
// the first one's name; null when there is none, whatever the reason.
DirectorySearch* FindFirstEntry(const std::string& fileSpecification, std::string& name);
// Yields the next entry's name; false when there is none.
bool FindNextEntry(DirectorySearch* search, std::string& name);
void CloseSearch(DirectorySearch* search);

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

// Opens an existing file for reading. A directory fails with code 5.
FileHandle OpenInputFile(const std::string& name, FileUse use);

// Creates the output file, or empties an existing one. When the name leads to the open
// `input` itself, fails with code 32 and leaves the input untouched.
FileHandle CreateOutputFile(const std::string& name, FileUse use, FileHandle input);

// Reads up to `size` bytes; 0 at the end of the file. A read that a stop request cuts short
// raises RunInterrupted.
std::size_t ReadFromFile(FileHandle file, char* buffer, std::size_t size);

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
WriteOutcome WriteToFile(FileHandle file, const char* data, std::size_t size);

// The most bytes that one write to `file` delivers whole or not at all, where `file` is a pipe
// or a FIFO: what is written to it in pieces of at most that size, each ending with a unit,
// reaches its reader in whole units whatever ends the run. 0 for any other file, which takes a
// block of any size. Asked once for each file opened, not for each write.
std::size_t PipeWriteLimit(FileHandle file);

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
FileVersion FileVersionOf(FileHandle file);

// Cuts the file back to `size` bytes.
void CutFileTo(FileHandle file, std::uint64_t size);

void CloseFile(FileHandle file);

// Closes a file on a failure path, where its own result no longer matters.
void AbandonFile(FileHandle file) noexcept;

// --- Standard streams ------------------------------------------------------------------------

// False when the process has no usable standard output.
bool StandardOutputUsable();
bool StandardOutputIsTerminal();
WriteOutcome WriteToStandardOutput(const char* data, std::size_t size);
// PipeWriteLimit of standard output, looked at once.
std::size_t StandardOutputPipeWriteLimit();

// Writes the failure report to standard error, unbuffered, in the console's code page.
void WriteToStandardError(std::string_view text) noexcept;

}  // namespace kor
