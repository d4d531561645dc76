#include "StandardOutput.h"

#include <algorithm>
#include <cstring>

#include "ConverterErrors.h"
#include "Platform.h"

namespace kor {

namespace {

// Text is collected in 128 bytes and written when they are full, so that a failing standard
// output stops the run as soon as the text that fills the buffer is handed over.
constexpr std::size_t kBufferSize = 128;

struct OutputBuffer {
  char Data[kBufferSize];
  std::size_t Used = 0;
};

OutputBuffer& Buffer() {
  static OutputBuffer buffer;
  return buffer;
}

// The text the buffer holds, taken out of it. Emptied first: a failed write does not leave
// the same text to be written again.
std::string_view TakeHeldText() {
  OutputBuffer& buffer = Buffer();
  const std::string_view held(buffer.Data, buffer.Used);
  buffer.Used = 0;
  return held;
}

}  // namespace

void FlushStandardOutput() {
  const std::string_view held = TakeHeldText();
  if (held.empty()) return;
  const WriteOutcome outcome = WriteStandardOutputUnbuffered(held.data(), held.size());
  if (outcome.Code != 0) RaiseWriteFailure(outcome.Code);
}

void FlushStandardOutputQuietly() noexcept {
  const std::string_view held = TakeHeldText();
  if (!held.empty() && StandardOutputUsable())
    WriteStandardOutputUnbuffered(held.data(), held.size());
}

int WriteStandardOutputThrough(std::string_view text, std::size_t& reached) {
  reached = 0;
  if (!StandardOutputUsable()) return InOutCode::kNotOpenForOutput;
  const std::string_view held = TakeHeldText();
  if (!held.empty()) {
    const WriteOutcome outcome = WriteStandardOutputUnbuffered(held.data(), held.size());
    if (outcome.Code != 0) return outcome.Code;
  }
  if (text.empty()) return 0;
  const WriteOutcome outcome = WriteStandardOutputUnbuffered(text.data(), text.size());
  reached = outcome.Stored;
  return outcome.Code;
}

void WriteStandardOutput(std::string_view text) {
  if (!StandardOutputUsable()) RaiseInOutError(InOutCode::kNotOpenForOutput);
  OutputBuffer& buffer = Buffer();
  while (!text.empty()) {
    const std::size_t part = std::min(kBufferSize - buffer.Used, text.size());
    std::memcpy(buffer.Data + buffer.Used, text.data(), part);
    buffer.Used += part;
    text.remove_prefix(part);
    if (buffer.Used == kBufferSize) FlushStandardOutput();
  }
  if (StandardOutputIsTerminal()) FlushStandardOutput();
}

}  // namespace kor
