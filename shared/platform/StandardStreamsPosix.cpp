// Standard output and standard error on POSIX systems: descriptors 1 and 2, written directly.
#include "StandardStreamsPosix.h"

#include <unistd.h>

#include <cerrno>

#include "ConverterErrors.h"
#include "ErrorCodesPosix.h"
#include "Platform.h"

namespace kor {

namespace {

bool standardOutputUsable = true;
bool standardOutputIsTerminal = false;

}  // namespace

WriteOutcome WriteAllToDescriptor(int fd, const char* data, std::size_t size) {
  WriteOutcome outcome;
  while (outcome.Stored < size) {
    const ssize_t written = write(fd, data + outcome.Stored, size - outcome.Stored);
    if (written < 0) {
      if (errno == EINTR && !StopRequested()) continue;
      outcome.Code = errno == EINTR ? InOutCode::kStopped : InOutCodeOfErrno(errno);
      break;
    }
    if (written == 0) {
      outcome.Code = 101;
      break;
    }
    outcome.Stored += static_cast<std::size_t>(written);
    // A write that waited for a pipe and was cut short by a stop request writes no more.
    if (outcome.Stored < size && StopRequested()) {
      outcome.Code = InOutCode::kStopped;
      break;
    }
  }
  return outcome;
}

void MarkStandardOutputUnusable() { standardOutputUsable = false; }

void DetectStandardOutputTerminal() { standardOutputIsTerminal = isatty(1) == 1; }

bool StandardOutputUsable() { return standardOutputUsable; }

bool StandardOutputIsTerminal() { return standardOutputIsTerminal; }

WriteOutcome WriteToStandardOutput(const char* data, std::size_t size) {
  WriteOutcome outcome = WriteAllToDescriptor(1, data, size);
  // A standard output open for reading only is not open for writing text.
  if (outcome.Code == EBADF) outcome.Code = InOutCode::kNotOpenForOutput;
  return outcome;
}

void WriteToStandardError(std::string_view text) noexcept {
  WriteAllToDescriptor(2, text.data(), text.size());
}

}  // namespace kor
