// The platform functions the whole-file conversions call, over TheMemoryPlatform(). The
// conversions are linked without the real platform layer, so every one of them they reach is
// defined here (a missing one fails the link).
#include "MemoryPlatform.h"

#include <algorithm>
#include <cstring>

#include "ConverterErrors.h"
#include "FuzzCheck.h"

namespace kor {

namespace {

// The two handles this fake gives out. FileOf maps each one back to Input or Output, and any other
// value fails a fuzz check.
constexpr FileHandle kInputHandle = 10;
constexpr FileHandle kOutputHandle = 11;

MemoryPlatform& P() { return TheMemoryPlatform(); }

// Stamps the fault with the current call count, the name of the latest call and whether the run is
// at its final flush, then appends it to Faults so that faults stay in the order they struck.
void Strike(StruckFault fault) {
  fault.AtFinalFlush = P().AtFinalFlush;
  fault.Call = P().Calls;
  fault.In = P().CallName;
  P().Faults.push_back(fault);
}

// Counts a call; true when the stop comes at this call and the call, one that can wait, waits.
bool StartCall(const char* name, bool canWait) {
  MemoryPlatform& platform = P();
  // Calls are counted from 1, so a StopCall of 0 never matches. Stop is set on exactly one call,
  // and nothing in this file clears it again.
  ++platform.Calls;
  platform.CallName = name;
  // Example: with StopCall 3, calls 1 and 2 return false. Call 3 sets Stop, records StopRequested,
  // and returns StopCallWaits, but only to callers that can wait.
  if (platform.Calls != platform.Plan.StopCall) return false;
  platform.Stop = true;
  Strike({FaultKind::StopRequested});
  return canWait && platform.Plan.StopCallWaits;
}

// A read or open that the stop cut short.
[[noreturn]] void RaiseStopped(Device on) {
  Strike({FaultKind::Stopped, on});
  // Unwinds the conversion out of the read or open, after the fault is recorded.
  throw RunStopped{};
}

bool IsPipe(Device on) {
  const MemoryPlatformPlan& plan = P().Plan;
  // The input is never a pipe; only the output file and standard output can be.
  return (on == Device::Output && plan.OutputIsPipe) ||
         (on == Device::StandardOutput && plan.StandardOutputIsPipe);
}

// Stores the bytes of one write in parts, as WriteAllToDescriptor does. A failing write stores
// `keeps` 256ths of its bytes and fails with `code`.
WriteOutcome Store(Device on, std::string& sink, std::uint64_t& offset, const char* data,
                   std::size_t size, bool waits, bool fails, std::uint8_t keeps, int code) {
  MemoryPlatform& platform = P();
  WriteOutcome outcome;
  const std::uint64_t sizeBefore = sink.size();
  // ReturnedDuringStop covers only the output file, while WroteDuringStop below covers both
  // devices.
  if (on == Device::Output && platform.Stop) platform.ReturnedDuringStop = true;
  if (platform.Stop) platform.WroteDuringStop = true;
  const bool pipe = IsPipe(on);
  // The watcher sees the whole write before any part is stored, even a write that is then given
  // up.
  if (pipe && platform.Watcher != nullptr) {
    platform.Watcher->PipeWrite(on, offset, std::string_view(data, size));
  }
  // A pipe that nobody reads any more once the stop is requested: the write is given up.
  if (waits || (pipe && platform.Stop && platform.Plan.PipeFullAfterStop)) {
    // Nothing is stored here: Stored stays 0 and the write ends as stopped.
    Strike({FaultKind::Stopped, on});
    outcome.Code = InOutCode::kStopped;
    return outcome;
  }
  // A pipe takes a failing write of no more than its limit whole or not at all: not at all.
  const std::size_t limit = fails ? (pipe ? 0 : size * keeps / 256) : size;
  while (outcome.Stored < size) {
    // Once a failing write has stored its limit, part becomes 0. For a write that does not fail,
    // the limit is its size, so the loop ends before part can reach 0.
    std::size_t part = limit - outcome.Stored;
    const std::size_t partSize = pipe ? platform.Plan.PipeLimit : platform.Plan.WriteSize;
    // A part size of 0 means no cap. Example: WriteSize 100 and limit 250 give parts of 100, 100
    // and 50, then WriteFailed with Stored 250.
    if (partSize != 0) part = std::min(part, partSize);
    if (part == 0) {
      Strike({FaultKind::WriteFailed, on, code, sizeBefore, outcome.Stored});
      outcome.Code = code;
      break;
    }
    // After a cut has shortened the file below OutputOffset, the gap is filled with zero bytes so
    // the write still lands at its offset.
    if (offset > sink.size()) sink.resize(offset, '\0');
    // Overwrites existing bytes from the offset and appends whatever runs past the end, so the
    // sink grows only as far as the write reaches.
    sink.replace(offset, std::min<std::uint64_t>(part, sink.size() - offset), data + outcome.Stored,
                 part);
    if (on == Device::Output && platform.Watcher != nullptr) {
      platform.Watcher->OutputStored(offset, std::string_view(data + outcome.Stored, part));
    }
    offset += part;
    outcome.Stored += part;
    // A write that finishes in its last part returns without a code even while the stop holds.
    // Only a write that still has bytes left ends as stopped.
    if (outcome.Stored < size && platform.Stop) {
      Strike({FaultKind::Stopped, on});
      outcome.Code = InOutCode::kStopped;
      break;
    }
  }
  return outcome;
}

MemoryFile& FileOf(FileHandle file) {
  FUZZ_CHECK(file == kInputHandle || file == kOutputHandle);
  MemoryFile& memoryFile = file == kInputHandle ? P().Input : P().Output;
  FUZZ_CHECK(memoryFile.Open);
  return memoryFile;
}

}  // namespace

// A function-local static, so every caller shares one instance for the whole process.
MemoryPlatform& TheMemoryPlatform() {
  static MemoryPlatform platform;
  return platform;
}

// --- Names and stop requests ----------------------------------------------------------------

const NameDelimiters& PlatformNameDelimiters() {
  static const NameDelimiters delimiters{"/", nullptr};
  return delimiters;
}

bool StopRequested() noexcept {
  // Asking is not a counted call, but each time it answers true it records another Stopped fault.
  if (P().Stop) Strike({FaultKind::Stopped});
  return P().Stop;
}

// --- Files ---------------------------------------------------------------------------------

FileHandle OpenInputFile(const std::string& name, FileUse use, StopCheck* /*stop*/) {
  if (StartCall("OpenInputFile", true)) RaiseStopped(Device::Input);
  MemoryFile& input = P().Input;
  // The name must match exactly. The input stays closed when the open fails, and a closed input
  // may be opened again from position 0.
  if (!input.Exists || name != input.Name) RaiseInOutError(InOutCode::kFileNotFound);
  FUZZ_CHECK(!input.Open);
  input.Use = use;
  input.Open = true;
  P().InputPosition = 0;
  return kInputHandle;
}

FileHandle CreateOutputFile(const std::string& name, FileUse use, FileHandle input,
                            StopCheck* /*stop*/, MemoryRange /*source*/) {
  if (StartCall("CreateOutputFile", true)) RaiseStopped(Device::Output);
  FUZZ_CHECK(input == kInputHandle && P().Input.Open);
  // The output replaces any earlier one whole: its old bytes are dropped and its offset restarts
  // at 0.
  if (name == P().Input.Name) RaiseInOutError(InOutCode::kSharingViolation);
  MemoryFile& output = P().Output;
  FUZZ_CHECK(!output.Open);
  output = MemoryFile{name, std::string(), use, true, true};
  P().OutputOffset = 0;
  return kOutputHandle;
}

OpenedFile OpenInput(const std::string& name, FileUse use, StopCheck* /*stop*/) {
  OpenedFile opened;
  // OpenInput makes two counted calls, this one and FileVersionOf, and StopCall numbering counts
  // both.
  opened.Handle = OpenInputFile(name, use);
  opened.Version = FileVersionOf(opened.Handle);
  return opened;
}

OpenedFile CreateOutput(const std::string& name, FileUse use, const OpenedFile& input,
                        StopCheck* /*stop*/, MemoryRange /*source*/) {
  OpenedFile opened;
  // Two counted calls as well: CreateOutputFile, then PipeWriteLimit.
  opened.Handle = CreateOutputFile(name, use, input.Handle);
  opened.PipeLimit = PipeWriteLimit(opened.Handle);
  return opened;
}

std::size_t ReadFromFile(FileHandle file, char* buffer, std::size_t size, StopCheck* /*stop*/) {
  MemoryPlatform& platform = P();
  FUZZ_CHECK(file == kInputHandle);
  const MemoryFile& input = FileOf(file);
  const bool waits = StartCall("ReadFromFile", true);
  // The watcher runs after the call is counted but before a waiting read is cut short.
  if (platform.Watcher != nullptr) platform.Watcher->BeforeInputRead();
  if (waits) RaiseStopped(Device::Input);
  // Example: a 100-byte input with InputEndsAt 60 stops reading at 60, while FileSizeOf still
  // gives 100.
  const std::uint64_t end = std::min<std::uint64_t>(
      input.Bytes.size(), platform.Plan.InputEndsAt.value_or(input.Bytes.size()));
  std::size_t count = std::min<std::uint64_t>(size, end - platform.InputPosition);
  // Read sizes alternate: the 1st, 3rd, 5th reads use ReadSizes[0], the others ReadSizes[1]. Reads
  // is counted even for reads that give 0.
  const std::size_t readSize = platform.Plan.ReadSizes[platform.Reads % 2];
  if (readSize != 0) count = std::min(count, readSize);
  ++platform.Reads;
  // Each read that gives 0 before the real end records another fault, with the position reached as
  // Delivered.
  if (count == 0 && size != 0 && end < input.Bytes.size()) {
    StruckFault fault{FaultKind::InputEndedEarly, Device::Input};
    fault.Delivered = platform.InputPosition;
    Strike(fault);
  }
  if (count != 0) std::memcpy(buffer, input.Bytes.data() + platform.InputPosition, count);
  platform.InputPosition += count;
  // This is set only at the real end of the bytes, so an InputEndsAt below the size keeps
  // InputChangesAtEnd from ever applying.
  if (platform.InputPosition == input.Bytes.size()) platform.InputReachedEnd = true;
  if (platform.Stop) platform.ReturnedDuringStop = true;
  return count;
}

std::uint64_t FileSizeOf(FileHandle file) {
  const MemoryFile& memoryFile = FileOf(file);
  StartCall("FileSizeOf", false);
  if (file == kInputHandle && P().Watcher != nullptr) P().Watcher->BeforeInputSize();
  return memoryFile.Bytes.size();
}

WriteOutcome WriteToFile(FileHandle file, const char* data, std::size_t size, StopCheck* /*stop*/) {
  MemoryPlatform& platform = P();
  FUZZ_CHECK(file == kOutputHandle);
  MemoryFile& output = FileOf(file);
  const bool waits = StartCall("WriteToFile", true);
  // Writes that wait are counted too. Only the write whose number equals FailingFileWrite fails.
  const bool fails = ++platform.FileWrites == platform.Plan.FailingFileWrite;
  return Store(Device::Output, output.Bytes, platform.OutputOffset, data, size, waits, fails,
               platform.Plan.FileWriteKeeps, platform.Plan.FileWriteCode);
}

std::size_t PipeWriteLimit(FileHandle file) {
  const MemoryFile& memoryFile = FileOf(file);
  StartCall("PipeWriteLimit", false);
  // Gives 0 for the input and for an output that is not a pipe.
  return &memoryFile == &P().Output && P().Plan.OutputIsPipe ? P().Plan.PipeLimit : 0;
}

FileVersion FileVersionOf(FileHandle file) {
  const MemoryFile& memoryFile = FileOf(file);
  StartCall("FileVersionOf", false);
  FileVersion version;
  version.Regular = true;
  version.Size = memoryFile.Bytes.size();
  // The times are fixed, so two versions of the same file differ only in size or in the
  // nanoseconds below.
  version.ModifiedSeconds = 1'000'000'000;
  version.ChangedSeconds = 1'000'000'000;
  // The input's other version, once the input changed: the conversion is to notice.
  if (file == kInputHandle && P().Plan.InputChangesAtEnd && P().InputReachedEnd) {
    version.ModifiedNanoseconds = version.ChangedNanoseconds = 1;
    Strike({FaultKind::InputChanged, Device::Input});
  }
  return version;
}

void CutFileTo(FileHandle file, std::uint64_t size) {
  FUZZ_CHECK(file == kOutputHandle);
  MemoryFile& output = FileOf(file);
  StartCall("CutFileTo", false);
  // A pipe cannot be cut back: what was written to it has gone to its reader.
  FUZZ_CHECK(!P().Plan.OutputIsPipe);
  // The watcher is told the old and new sizes. Growing pads with zero bytes, and OutputOffset is
  // not moved.
  if (P().Watcher != nullptr) P().Watcher->OutputCut(output.Bytes.size(), size);
  output.Bytes.resize(size, '\0');
}

void CloseFile(FileHandle file) {
  MemoryFile& memoryFile = FileOf(file);
  StartCall("CloseFile", false);
  memoryFile.Open = false;
}

void AbandonFile(FileHandle file) noexcept {
  // kNoFile returns before any call is counted.
  if (file == kNoFile) return;
  MemoryFile& memoryFile = FileOf(file);
  StartCall("AbandonFile", false);
  memoryFile.Open = false;
}

// --- Standard output -------------------------------------------------------------------------

bool StandardOutputUsable() {
  // Not a counted call, but it records the fault each time it answers false.
  if (!P().Plan.OutputUsable) Strike({FaultKind::NoStandardOutput, Device::StandardOutput});
  return P().Plan.OutputUsable;
}

bool StandardOutputIsTerminal() { return P().Plan.OutputIsTerminal; }

std::size_t StandardOutputPipeWriteLimit() {
  return P().Plan.StandardOutputIsPipe ? P().Plan.PipeLimit : 0;
}

WriteOutcome WriteStandardOutputUnbuffered(const char* data, std::size_t size) {
  MemoryPlatform& platform = P();
  const bool waits = StartCall("WriteStandardOutputUnbuffered", true);
  // Standard output writes have their own counter, separate from FileWrites.
  const bool fails = ++platform.OutputWrites == platform.Plan.FailingOutputWrite;
  // A local copy of the offset at the current end: each write appends, and the copy that Store
  // advances is discarded.
  std::uint64_t offset = platform.StandardOutput.size();
  return Store(Device::StandardOutput, platform.StandardOutput, offset, data, size, waits, fails,
               platform.Plan.OutputWriteKeeps, platform.Plan.OutputWriteCode);
}

}  // namespace kor
