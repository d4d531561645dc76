// An in-memory stand-in for the platform layer (Platform.h) under the whole-file conversions:
// one input file, one output file, standard output and stop requests, with the faults a plan
// injects. It keeps the POSIX layer's contract: a read gives what the file
// holds, at most a read size at a time; a write goes out in parts of at most a write size,
// repeated until all is stored, and ends early only with a code (101 where the device takes
// nothing more) or, once a stop is requested, after a part that left bytes over; a read,
// write or open that waits when the stop comes returns cut short (InOutCode::kStopped). The
// output is written at its file offset, which a cut leaves where it was. The output file and
// standard output may each be a pipe instead (see MemoryPlatformPlan).
//
// Every call of the file and standard output functions is counted from 1; the stop is
// requested at the call the plan names and stays requested. The faults that strike are kept
// in order, for the checks to tell what the run had to end with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform.h"

namespace kor {

// What the platform does in one run.
struct MemoryPlatformPlan {
  std::size_t ReadSizes[2] = {0, 0};   // most bytes one read gives, in turn; 0: all it asks for
  std::size_t WriteSize = 0;           // most bytes one part of a write stores; 0: all
  std::uint32_t StopCall = 0;          // the call from which a stop is requested; 0: none
  bool StopCallWaits = false;          // a read, write or open at that call is cut short
  std::uint32_t FailingFileWrite = 0;  // which write to the output file fails (from 1); 0: none
  std::uint8_t FileWriteKeeps = 0;     // how much of it is stored first, in 256ths of its size
  int FileWriteCode = 0;
  std::uint32_t FailingOutputWrite = 0;  // the same for standard output
  std::uint8_t OutputWriteKeeps = 0;
  int OutputWriteCode = 0;
  bool OutputUsable = true;
  bool OutputIsTerminal = false;
  // FileVersionOf gives the input another version once a read has reached its end.
  bool InputChangesAtEnd = false;
  // Reads give only this many bytes of the input while FileSizeOf gives all of it.
  std::optional<std::uint64_t> InputEndsAt;
  // A pipe or a FIFO in place of the output file or of standard output: PipeWriteLimit gives
  // PipeLimit for it, and it stores at most PipeLimit bytes of a write at a time (a write of no
  // more goes whole). Once a stop is requested, a full pipe takes nothing more: its writes are
  // given up, as the platform layer gives up a write that would wait.
  bool OutputIsPipe = false;
  bool StandardOutputIsPipe = false;
  bool PipeFullAfterStop = false;
  std::size_t PipeLimit = 0;
};

enum class Device { None, Input, Output, StandardOutput };

enum class FaultKind {
  StopRequested,     // StopRequested() is true from this call on
  Stopped,           // the stop took effect: a call cut short, or StopRequested() said so
  WriteFailed,       // a write stored `Stored` bytes and failed with `Code`
  InputChanged,      // FileVersionOf gave the other version of an input that has changed
  InputEndedEarly,   // a read gave 0 before the size FileSizeOf gives
  NoStandardOutput,  // StandardOutputUsable() said false
};

struct StruckFault {
  FaultKind Kind;
  Device On = Device::None;
  int Code = 0;
  std::uint64_t SizeBefore = 0;  // of the output file or standard output, for a write
  std::size_t Stored = 0;        // of the write's bytes
  std::uint64_t Delivered = 0;   // bytes of the input read, for InputEndedEarly
  bool AtFinalFlush = false;
  std::uint32_t Call = 0;
  const char* In = "";  // the function of the call
};

// Told of what the conversion does, so that checks can run while it is under way.
class MemoryPlatformWatcher {
 public:
  virtual ~MemoryPlatformWatcher() = default;
  virtual void BeforeInputRead() {}
  // FileSizeOf of the input.
  virtual void BeforeInputSize() {}
  // Each part of a write to the output file, at its file offset.
  virtual void OutputStored(std::uint64_t /*at*/, std::string_view /*bytes*/) {}
  virtual void OutputCut(std::uint64_t /*from*/, std::uint64_t /*to*/) {}
  // Each write to a pipe, whole as the conversion hands it over, at the offset it starts at.
  virtual void PipeWrite(Device /*on*/, std::uint64_t /*at*/, std::string_view /*bytes*/) {}
};

struct MemoryFile {
  std::string Name;
  std::string Bytes;
  FileUse Use = FileUse::TextInput;
  bool Exists = false;
  bool Open = false;
};

struct MemoryPlatform {
  MemoryPlatformPlan Plan;
  MemoryPlatformWatcher* Watcher = nullptr;
  MemoryFile Input;
  MemoryFile Output;
  std::uint64_t InputPosition = 0;
  std::uint64_t OutputOffset = 0;
  std::string StandardOutput;
  bool AtFinalFlush = false;  // set by the run before its closing FlushStandardOutput

  std::uint32_t Calls = 0;
  const char* CallName = "";  // the function of the latest call
  bool Stop = false;
  // A read of the input or a write of the output file returned while the stop was requested.
  bool ReturnedDuringStop = false;
  // A write of the output file or of standard output returned while the stop was requested:
  // the conversion is to stop before it looks at the input again.
  bool WroteDuringStop = false;
  bool InputReachedEnd = false;
  std::size_t Reads = 0;
  std::uint32_t FileWrites = 0;
  std::uint32_t OutputWrites = 0;
  std::vector<StruckFault> Faults;
};

// The one platform of the process; a run sets it up afresh with `= MemoryPlatform{...}`.
MemoryPlatform& TheMemoryPlatform();

}  // namespace kor
