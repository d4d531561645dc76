// Standard output and standard error on POSIX systems: descriptors 1 and 2, written directly.
// Standard output is looked at once a run: a descriptor open for reading only (a directory
// among them) cannot take text, so the first write to standard output fails with 105 before
// any text has gone anywhere, as the progress line comes before any record or line.
#include "StandardStreamsPosix.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "ConverterErrors.h"
#include "ErrorCodesPosix.h"
#include "Platform.h"

namespace kor {

namespace {

// What standard output is: looked at once, at its first use or when the process starts,
// whichever comes first, so that a library caller's process is looked at too.
struct StandardOutputFacts {
  bool Writable = false;  // open for writing (then `Status` is its file's)
  bool IsTerminal = false;
  std::size_t PipeWriteLimit = 0;
  struct stat Status {};
};

const StandardOutputFacts& StandardOutput() {
  static const StandardOutputFacts facts = [] {
    StandardOutputFacts found;
    const int access = fcntl(1, F_GETFL);
    found.Writable =
        access != -1 && (access & O_ACCMODE) != O_RDONLY && fstat(1, &found.Status) == 0;
    if (!found.Writable) return found;
    found.IsTerminal = isatty(1) == 1;
    found.PipeWriteLimit = S_ISFIFO(found.Status.st_mode) ? PIPE_BUF : 0;
    return found;
  }();
  return facts;
}

// Set once standard output has been given up: closed at the start, or found leading to an
// input or an output.
bool standardOutputGivenUp = false;

// True when a write to the descriptor goes ahead without waiting: always for a regular file; for
// a pipe, when it has room (a write of up to PIPE_BUF bytes then fits whole), or when nobody
// reads it any more and the write fails at once. The descriptor itself stays as it is: its file
// description may be shared with other processes, which a non-blocking mode would disturb.
bool TakesWriteAtOnce(int fd) {
  pollfd target{fd, POLLOUT, 0};
  return poll(&target, 1, 0) == 1;
}

}  // namespace

std::size_t PipeWriteLimitOf(int fd) {
  struct stat status {};
  return fstat(fd, &status) == 0 && S_ISFIFO(status.st_mode) ? PIPE_BUF : 0;
}

WriteOutcome WriteAllToDescriptor(int fd, const char* data, std::size_t size, StopCheck* stop) {
  WriteOutcome outcome;
  while (outcome.Stored < size) {
    std::size_t wanted = size - outcome.Stored;
    // Once a stop has been requested, nothing waits for a reader: a write goes ahead only where
    // it can at once, in parts that a pipe takes whole, and is given up otherwise.
    if (StopRequested(stop)) {
      if (!TakesWriteAtOnce(fd)) {
        outcome.Code = InOutCode::kStopped;
        break;
      }
      wanted = std::min<std::size_t>(wanted, PIPE_BUF);
    }
    const ssize_t written = write(fd, data + outcome.Stored, wanted);
    if (written < 0) {
      if (errno == EINTR && !StopRequested(stop)) continue;
      outcome.Code = errno == EINTR ? InOutCode::kStopped : InOutCodeOfErrno(errno);
      break;
    }
    if (written == 0) {
      outcome.Code = 101;
      break;
    }
    outcome.Stored += static_cast<std::size_t>(written);
    // A write that waited for a pipe and was cut short by a stop request writes no more.
    if (static_cast<std::size_t>(written) < wanted && StopRequested(stop)) {
      outcome.Code = InOutCode::kStopped;
      break;
    }
  }
  return outcome;
}

void MarkStandardOutputUnusable() { standardOutputGivenUp = true; }

void LookAtStandardOutput() { StandardOutput(); }

const struct stat* WritableStandardOutputStatus() {
  return StandardOutput().Writable ? &StandardOutput().Status : nullptr;
}

bool StandardOutputUsable() { return StandardOutput().Writable && !standardOutputGivenUp; }

bool StandardOutputIsTerminal() { return StandardOutput().IsTerminal; }

std::size_t StandardOutputPipeWriteLimit() { return StandardOutput().PipeWriteLimit; }

WriteOutcome WriteStandardOutputUnbuffered(const char* data, std::size_t size) {
  WriteOutcome outcome = WriteAllToDescriptor(1, data, size);
  // A standard output open for reading only is not open for writing text.
  if (outcome.Code == EBADF) outcome.Code = InOutCode::kNotOpenForOutput;
  return outcome;
}

void WriteToStandardError(std::string_view text) noexcept {
  WriteAllToDescriptor(2, text.data(), text.size());
}

}  // namespace kor
