// Files on POSIX systems: descriptors, opened and checked at once.
//
// POSIX has no sharing modes, so an output that would be the input itself, and an input or an
// output that standard output writes to, is found by comparing the open files by device and
// inode before anything is emptied or written.
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string_view>

#include "ConverterErrors.h"
#include "ErrorCodesPosix.h"
#include "Platform.h"
#include "StandardStreamsPosix.h"

namespace kor {

namespace {

int Descriptor(FileHandle file) { return static_cast<int>(file); }

// Opening a FIFO waits for its other end; a stop meanwhile ends the wait.
int OpenRetrying(const char* name, int flags, StopCheck* stop, mode_t mode = 0) {
  for (;;) {
    const int fd = open(name, flags | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EINTR) return fd;
    StopIfRequested(stop);
  }
}

struct stat StatusOf(int fd) {
  struct stat status {};
  if (fstat(fd, &status) != 0) {
    const int error = errno;
    close(fd);
    RaiseErrno(error);
  }
  return status;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

FileVersion VersionOf(const struct stat& status) {
  FileVersion version;
  version.Regular = S_ISREG(status.st_mode);
  version.Size = static_cast<std::uint64_t>(status.st_size);
  version.ModifiedSeconds = status.st_mtim.tv_sec;
  version.ModifiedNanoseconds = status.st_mtim.tv_nsec;
  version.ChangedSeconds = status.st_ctim.tv_sec;
  version.ChangedNanoseconds = status.st_ctim.tv_nsec;
  return version;
}

// The process's file mode creation mask, as the system states it for the process; null where
// it cannot be read. Read only to tell a file just made from one found.
std::optional<mode_t> CreationMask() {
  const int fd = OpenRetrying("/proc/self/status", O_RDONLY, nullptr);
  if (fd < 0) return std::nullopt;
  char text[4096];
  std::size_t size = 0;
  for (;;) {
    const ssize_t got = read(fd, text + size, sizeof text - 1 - size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    size += static_cast<std::size_t>(got);
    if (size == sizeof text - 1) break;
  }
  close(fd);
  const std::string_view status(text, size);
  const std::size_t at = status.find("\nUmask:");
  if (at == std::string_view::npos) return std::nullopt;
  std::size_t position = at + 7;
  while (position < size && (text[position] == '\t' || text[position] == ' ')) ++position;
  mode_t mask = 0;
  bool digits = false;
  for (; position < size && text[position] >= '0' && text[position] <= '7'; ++position) {
    mask = static_cast<mode_t>(mask * 8 + static_cast<mode_t>(text[position] - '0'));
    digits = true;
  }
  if (!digits) return std::nullopt;
  return mask;
}

// True when the regular file without write permission that the output's open gave can only
// be the one that open made: an empty file whose permissions are those a new file gets
// (0666 less the creation mask), where that mask leaves a new file no write permission either.
// A file found with content, or one whose permissions a new file would not get, was there
// before. Asked only of an output nobody may write, so that the usual open costs nothing more.
bool MadeByThisOpen(const struct stat& output) {
  if (output.st_size != 0) return false;
  const std::optional<mode_t> mask = CreationMask();
  // Where the mask cannot be read, the file counts as found: a refusal costs less than an
  // overwritten file.
  if (!mask) return false;
  const mode_t madeMode = 0666 & ~*mask;
  return (madeMode & 0222) == 0 && (output.st_mode & 07777) == madeMode;
}

// True when standard output is open for writing to the file `file` stands for: a regular file, a
// FIFO or a block device, whose data a write there would change. Two opens of one character device
// (a terminal, /dev/null) are streams of their own each way: what goes out does not come back.
// Standard output is then given up, so that not even the text it holds before the failure
// report reaches the file. One open for reading only changes nothing and is no match: its
// first write fails with 105. Its file is the one looked at once a run (the descriptor stays
// on it), not looked at again for each file.
bool StandardOutputWritesTo(const struct stat& file) {
  if (S_ISCHR(file.st_mode)) return false;
  const struct stat* standardOutput = WritableStandardOutputStatus();
  if (standardOutput == nullptr || !SameFile(file, *standardOutput)) return false;
  MarkStandardOutputUnusable();
  return true;
}

}  // namespace

OpenedFile OpenInput(const std::string& name, FileUse /*use*/, StopCheck* stop) {
  const int fd = OpenRetrying(name.c_str(), O_RDONLY, stop);
  if (fd < 0) RaiseErrno(errno);
  // The one look at the input before its end: the checks below, the output's same-file check
  // and the version that the changed-input check starts from.
  const struct stat input = StatusOf(fd);
  if (S_ISDIR(input.st_mode)) {
    close(fd);
    RaiseInOutError(InOutCode::kAccessDenied);
  }
  // Standard output redirected onto the input (>>, >, 1<>) would change what is read.
  if (StandardOutputWritesTo(input)) {
    close(fd);
    RaiseInOutError(InOutCode::kSharingViolation);
  }
  OpenedFile opened;
  opened.Handle = fd;
  opened.Version = VersionOf(input);
  opened.Device = static_cast<std::uint64_t>(input.st_dev);
  opened.Number = static_cast<std::uint64_t>(input.st_ino);
  return opened;
}

FileHandle OpenInputFile(const std::string& name, FileUse use, StopCheck* stop) {
  return OpenInput(name, use, stop).Handle;
}

OpenedFile CreateOutput(const std::string& name, FileUse use, const OpenedFile& input,
                        StopCheck* stop, MemoryRange source) {
  const int access = use == FileUse::RecordOutput ? O_RDWR : O_WRONLY;
  // One open, without emptying: a new file is made (also where a link leads to a file that does
  // not exist yet), an existing one is opened as it stands, so that the checks below come
  // before anything in it changes.
  const int fd = OpenRetrying(name.c_str(), access | O_CREAT, stop, 0666);
  if (fd < 0) RaiseErrno(errno);
  // The one look at the output: every check below and its kind.
  const struct stat output = StatusOf(fd);
  // An existing file that nobody may write is refused whoever runs the program: root's rights
  // would otherwise overwrite it.
  if (S_ISREG(output.st_mode) && (output.st_mode & 0222) == 0 && !MadeByThisOpen(output)) {
    close(fd);
    RaiseInOutError(InOutCode::kAccessDenied);
  }
  // The output must be neither the input, nor the file that standard output writes to, nor
  // the file that the memory written from maps: emptying that one would take the data away (a
  // file with nothing in it loses nothing, and a file this open made maps no memory).
  const bool same =
      (input.Handle != kNoFile && static_cast<std::uint64_t>(output.st_dev) == input.Device &&
       static_cast<std::uint64_t>(output.st_ino) == input.Number) ||
      StandardOutputWritesTo(output) ||
      (source.Size != 0 && S_ISREG(output.st_mode) && output.st_size != 0 &&
       MemoryMapsFile(source, fd));
  if (same) {
    close(fd);
    RaiseInOutError(InOutCode::kSharingViolation);
  }
  if (S_ISREG(output.st_mode) && output.st_size != 0) {
    while (ftruncate(fd, 0) != 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      close(fd);
      RaiseErrno(error);
    }
  }
  OpenedFile opened;
  opened.Handle = fd;
  opened.Device = static_cast<std::uint64_t>(output.st_dev);
  opened.Number = static_cast<std::uint64_t>(output.st_ino);
  opened.PipeLimit = S_ISFIFO(output.st_mode) ? PIPE_BUF : 0;
  return opened;
}

FileHandle CreateOutputFile(const std::string& name, FileUse use, FileHandle input, StopCheck* stop,
                            MemoryRange source) {
  OpenedFile opened;
  if (input != kNoFile) {
    const struct stat status = StatusOf(Descriptor(input));
    opened.Handle = input;
    opened.Device = static_cast<std::uint64_t>(status.st_dev);
    opened.Number = static_cast<std::uint64_t>(status.st_ino);
  }
  return CreateOutput(name, use, opened, stop, source).Handle;
}

std::size_t ReadFromFile(FileHandle file, char* buffer, std::size_t size, StopCheck* stop) {
  for (;;) {
    const ssize_t got = read(Descriptor(file), buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno == EINTR) {
      // A read that waits for a pipe or a terminal returns to the conversion on a stop.
      StopIfRequested(stop);
      continue;
    }
    // Reading from a pipe whose writer is gone is the end of the input.
    if (errno == EPIPE) return 0;
    RaiseErrno(errno);
  }
}

std::uint64_t FileSizeOf(FileHandle file) {
  struct stat status {};
  if (fstat(Descriptor(file), &status) != 0) RaiseErrno(errno);
  return static_cast<std::uint64_t>(status.st_size);
}

WriteOutcome WriteToFile(FileHandle file, const char* data, std::size_t size, StopCheck* stop) {
  return WriteAllToDescriptor(Descriptor(file), data, size, stop);
}

std::size_t PipeWriteLimit(FileHandle file) { return PipeWriteLimitOf(Descriptor(file)); }

FileVersion FileVersionOf(FileHandle file) {
  struct stat status {};
  if (fstat(Descriptor(file), &status) != 0) RaiseErrno(errno);
  return VersionOf(status);
}

void CutFileTo(FileHandle file, std::uint64_t size) {
  while (ftruncate(Descriptor(file), static_cast<off_t>(size)) != 0) {
    if (errno == EINTR) continue;
    RaiseErrno(errno);
  }
}

void CloseFile(FileHandle file) {
  // An interrupted close has still released the descriptor; it is not repeated.
  if (close(Descriptor(file)) != 0 && errno != EINTR) RaiseErrno(errno);
}

void AbandonFile(FileHandle file) noexcept {
  if (file != kNoFile) close(Descriptor(file));
}

}  // namespace kor
