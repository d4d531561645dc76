// The whole-file conversions, korpack's ConvertTextFile and kordump's ConvertRecordFile, over
// an in-memory platform layer (MemoryPlatform.h) that injects the faults a real run meets:
// short reads, writes that fail part way, a stop request at any call, an input that changes
// while it is read, a record file that ends before its size says, and a standard output that
// fails or is missing. Each run is checked against references worked out here from the rules
// (the reading rules and ParseHistoryLine for history text; the time range and the plain
// AppendHistoryLine for records):
//  - while it runs: before every read, the output holds the records (the lines) of everything
//    read so far, up to the first line (record) that fails, and with the echo on standard output
//    has carried the same lines; nothing is read past a Ctrl-Z or a failing line; a stop is
//    looked at before the input is read again; a cut takes back only a partial record or
//    leaves complete lines;
//  - at the end: the output holds whole records (complete lines), a prefix of the reference,
//    exactly as many as the first fault that struck leaves, and the run ends with that fault's
//    error, or with RunStopped after a stop; standard output carries the progress line and,
//    with the echo, the text file's lines, and at most the start of one more line where
//    standard output itself failed.
//
// Input: kPlanSize bytes of plan (missing ones count as 0), then the input file's bytes.
//   0        flags: 1 kordump (else korpack); 2 kordump's echo ("-p"); 4 standard output is a
//            terminal; 8 no usable standard output; 16 the read, write or open at the stop's
//            call waits and is cut short; 32 korpack: the input changes at its end, kordump:
//            the record file ends early; 64 kordump: Seconds as given (else modulo 86400)
//   1, 2     the sizes of reads, in turn (0: all that is asked for)
//   3        the size of the parts a write stores at a time (0: all)
//   4, 5     the call from which a stop is requested, little-endian (0: none)
//   6, 7, 8  which write to the output file fails (0: none), the 256ths of its bytes stored
//            first, its code (kCodes)
//   9-11     the same for standard output
//   12       the length of the input's name less 1, so that the progress line may be longer
//            than the standard output buffer
//   13       kordump's early end: the 256ths of the record file that reads give
// and, where flag 128 of byte 0 is set, two more (the input's bytes then follow them):
//   14       pipes: 1 the output file is a pipe, 2 standard output is a pipe, 4 the pipes are
//            full once a stop is requested
//   15       the pipes' write limit, in records less 1 (16 to 4,096 bytes; for kordump at
//            least the longest line)
//
// With a pipe in place of an output, every write the conversion hands to it is to carry whole
// records or complete lines, at most the pipe's limit.
// Whatever the outputs, a write during which a stop is requested is the last look at the
// input: neither a read nor a size of the input follows it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "ConvertRecordFile.h"
#include "ConvertTextFile.h"
#include "ConverterErrors.h"
#include "FuzzCheck.h"
#include "HistoryLineFields.h"
#include "HistoryLineText.h"
#include "MemoryPlatform.h"
#include "MyTime.h"
#include "RunStopped.h"
#include "StandardOutput.h"
#include "Structs.h"

using namespace kor;

namespace {

constexpr std::size_t kPlanSize = 14;
constexpr std::size_t kPipePlanSize = 2;
constexpr int kCodes[] = {InOutCode::kDiskFull, 1117, 109, InOutCode::kAccessDenied};
constexpr std::size_t kNone = std::string::npos;

struct Setup {
  bool Kordump = false;
  bool Echo = false;
  MemoryPlatformPlan Plan;
  std::string InputName;
  std::string OutputName;
  std::string Content;
};

// Seconds of every whole record brought into a day, so that runs go past their first record.
void TameTimes(std::string& records) {
  for (std::size_t at = 0; at + kHistoryRecordSize <= records.size(); at += kHistoryRecordSize) {
    auto* bytes = reinterpret_cast<unsigned char*>(records.data() + at);
    HistoryRecord record = DecodeHistoryRecord(bytes);
    record.Seconds = static_cast<int32_t>(static_cast<uint32_t>(record.Seconds) % 86400);
    EncodeHistoryRecord(record, bytes);
  }
}

Setup SetupFrom(std::string_view bytes) {
  unsigned char plan[kPlanSize] = {};
  const std::size_t planBytes = std::min(bytes.size(), kPlanSize);
  std::memcpy(plan, bytes.data(), planBytes);
  const unsigned flags = plan[0];
  Setup setup;
  setup.Kordump = (flags & 1) != 0;
  setup.Echo = setup.Kordump && (flags & 2) != 0;
  MemoryPlatformPlan& p = setup.Plan;
  p.OutputIsTerminal = (flags & 4) != 0;
  p.OutputUsable = (flags & 8) == 0;
  p.StopCallWaits = (flags & 16) != 0;
  p.ReadSizes[0] = plan[1];
  p.ReadSizes[1] = plan[2];
  p.WriteSize = plan[3];
  p.StopCall = plan[4] | static_cast<std::uint32_t>(plan[5]) << 8;
  p.FailingFileWrite = plan[6];
  p.FileWriteKeeps = plan[7];
  p.FileWriteCode = kCodes[plan[8] % std::size(kCodes)];
  p.FailingOutputWrite = plan[9];
  p.OutputWriteKeeps = plan[10];
  p.OutputWriteCode = kCodes[plan[11] % std::size(kCodes)];
  const std::string bare(plan[12] + 1u, 'n');
  setup.InputName = bare + (setup.Kordump ? ".fxh" : ".asc");
  setup.OutputName = bare + (setup.Kordump ? ".asc" : ".fxh");
  if ((flags & 128) != 0) {
    unsigned char pipes[kPipePlanSize] = {};
    const std::string_view rest = bytes.substr(planBytes);
    const std::size_t pipeBytes = std::min(rest.size(), kPipePlanSize);
    std::memcpy(pipes, rest.data(), pipeBytes);
    p.OutputIsPipe = (pipes[0] & 1) != 0;
    p.StandardOutputIsPipe = (pipes[0] & 2) != 0;
    p.PipeFullAfterStop = (pipes[0] & 4) != 0;
    p.PipeLimit = (pipes[1] + 1u) * kHistoryRecordSize;
    // A pipe takes at least one line whole, as a real one (PIPE_BUF) takes any line whole.
    if (setup.Kordump) {
      p.PipeLimit = std::max(p.PipeLimit, LongestHistoryLine(CLocaleTimeSettings()));
    }
    bytes.remove_prefix(planBytes + pipeBytes);
  } else {
    bytes.remove_prefix(planBytes);
  }
  setup.Content = std::string(bytes);
  if (setup.Kordump) {
    if ((flags & 64) == 0) TameTimes(setup.Content);
    if ((flags & 32) != 0) p.InputEndsAt = setup.Content.size() * plan[13] / 256;
  } else {
    p.InputChangesAtEnd = (flags & 32) != 0;
  }
  return setup;
}

// --- The references ----------------------------------------------------------------------------

// A history text by the reading rules, its lines by the field rules.
struct TextReference {
  std::size_t CtrlZ = kNone;          // where the first Ctrl-Z stands
  std::vector<std::size_t> LineEnds;  // where each line's LF stands; kNone for a last line
                                      // that the end of the data or a Ctrl-Z closes
  std::string Records;                // the records of the lines before the first that fails
  std::size_t Converted = 0;          // how many lines that is
  bool Fails = false;
  std::string Message;

  std::size_t LinesEndedByLineFeed() const {
    return LineEnds.empty() || LineEnds.back() != kNone ? LineEnds.size() : LineEnds.size() - 1;
  }
};

TextReference ReferenceOfText(std::string_view data) {
  TextReference reference;
  reference.CtrlZ = data.find('\x1a');
  data = data.substr(0, reference.CtrlZ);
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t at = 0; at < data.size(); ++at) {
    if (data[at] == '\n') {
      lines.push_back(line);
      line.clear();
      reference.LineEnds.push_back(at);
    } else if (data[at] != '\r') {
      line += data[at];
    }
  }
  if (!data.empty() && data.back() != '\n') {
    lines.push_back(line);
    reference.LineEnds.push_back(kNone);
  }
  for (const std::string& text : lines) {
    try {
      const ExactText exact(text);
      const HistoryRecord record = ParseHistoryLine(exact.View());
      unsigned char bytes[kHistoryRecordSize];
      EncodeHistoryRecord(record, bytes);
      reference.Records.append(reinterpret_cast<const char*>(bytes), kHistoryRecordSize);
      ++reference.Converted;
    } catch (const EConvertError& error) {
      reference.Fails = true;
      reference.Message = error.Message();
      break;
    }
  }
  return reference;
}

// A record file's whole records as lines under the C locale's time settings.
struct RecordReference {
  std::string Text;                   // the lines of the records before the first that fails
  std::vector<std::size_t> LineEnds;  // where each line ends in Text, after its LF
  bool Fails = false;                 // the record after them has Seconds outside a day

  // How many lines end at or before `size`.
  std::size_t LinesWithin(std::uint64_t size) const {
    return static_cast<std::size_t>(std::upper_bound(LineEnds.begin(), LineEnds.end(), size) -
                                    LineEnds.begin());
  }
  std::size_t EndOfLines(std::size_t count) const { return count == 0 ? 0 : LineEnds[count - 1]; }
};

RecordReference ReferenceOfRecords(std::string_view data) {
  const TimeTextSettings settings = CLocaleTimeSettings();
  std::vector<char> line(LongestHistoryLine(settings));
  RecordReference reference;
  for (std::size_t at = 0; at + kHistoryRecordSize <= data.size(); at += kHistoryRecordSize) {
    const HistoryRecord record =
        DecodeHistoryRecord(reinterpret_cast<const unsigned char*>(data.data() + at));
    if (record.Seconds < 0 || record.Seconds > 86399) {
      reference.Fails = true;
      break;
    }
    char* end = AppendHistoryLine(line.data(), record, settings);
    reference.Text.append(line.data(), static_cast<std::size_t>(end - line.data()));
    reference.LineEnds.push_back(reference.Text.size());
  }
  return reference;
}

std::string ProgressLineOf(const Setup& setup) {
  return "Reading " + setup.InputName + " Writing " + setup.OutputName + "\r\n";
}

// What standard output carried after the progress line; empty while that is not whole.
std::string_view EchoedText(const std::string& shown, const std::string& progress) {
  if (!shown.starts_with(progress)) return {};
  return std::string_view(shown).substr(progress.size());
}

// --- Checks while the conversion runs -------------------------------------------------------

class RunWatcher : public MemoryPlatformWatcher {
 public:
  RunWatcher(const Setup& setup, const TextReference& text, const RecordReference& records)
      : setup_(setup),
        text_(text),
        records_(records),
        progress_(ProgressLineOf(setup)),
        written_(setup.Kordump ? records.Text : text.Records) {}

  // korpack: the records of every line that the bytes read so far complete have left before
  // the next read. kordump: the reads of one refill follow one another; the lines of the
  // records of the refills before stand in the text file (BeforeInputSize checks them whole).
  void BeforeInputRead() override {
    const MemoryPlatform& platform = TheMemoryPlatform();
    const std::uint64_t delivered = platform.InputPosition;
    // A stop that came while a block was written ends the run before the next read.
    FUZZ_CHECK(!platform.WroteDuringStop);
    if (setup_.Kordump) {
      FUZZ_CHECK(platform.Output.Bytes.size() == records_.EndOfLines(refillRecords_));
      return;
    }
    FUZZ_CHECK(text_.CtrlZ == kNone || delivered <= text_.CtrlZ);
    // The stop is looked at before every read: only the read at the stop's own call comes.
    FUZZ_CHECK(!platform.Stop || platform.Calls == platform.Plan.StopCall);
    while (completeLines_ < text_.LineEnds.size() && text_.LineEnds[completeLines_] < delivered) {
      ++completeLines_;
    }
    FUZZ_CHECK(completeLines_ <= text_.Converted);
    FUZZ_CHECK(platform.Output.Bytes.size() == completeLines_ * kHistoryRecordSize);
  }

  // kordump, at the start of each refill: the text file holds the lines of every whole record
  // read so far, and the echo has carried them.
  void BeforeInputSize() override {
    const MemoryPlatform& platform = TheMemoryPlatform();
    FUZZ_CHECK(!platform.WroteDuringStop);
    FUZZ_CHECK(!platform.ReturnedDuringStop);
    FUZZ_CHECK(platform.InputPosition % kHistoryRecordSize == 0);
    refillRecords_ = static_cast<std::size_t>(platform.InputPosition / kHistoryRecordSize);
    FUZZ_CHECK(refillRecords_ <= records_.LineEnds.size());
    FUZZ_CHECK(platform.Output.Bytes.size() == records_.EndOfLines(refillRecords_));
    if (setup_.Echo) {
      FUZZ_CHECK(EchoedText(platform.StandardOutput, progress_) == platform.Output.Bytes);
    }
  }

  void OutputStored(std::uint64_t at, std::string_view bytes) override {
    FUZZ_CHECK(at <= written_.size() && written_.compare(at, bytes.size(), bytes) == 0);
  }

  // A write to a pipe carries whole records (complete lines, after the progress line on
  // standard output), at most the pipe's limit.
  void PipeWrite(Device on, std::uint64_t at, std::string_view bytes) override {
    const std::size_t limit = setup_.Plan.PipeLimit;
    if (on == Device::StandardOutput) {
      // The progress line goes through the standard output buffer in parts of its own; only
      // the echo comes after it.
      if (at < progress_.size()) {
        FUZZ_CHECK(at + bytes.size() <= progress_.size());
        return;
      }
      FUZZ_CHECK(setup_.Echo);
      at -= progress_.size();
    }
    FUZZ_CHECK(!bytes.empty());
    if (!setup_.Kordump) {
      FUZZ_CHECK(on == Device::Output);
      FUZZ_CHECK(at % kHistoryRecordSize == 0 && bytes.size() % kHistoryRecordSize == 0);
      FUZZ_CHECK(bytes.size() <= limit);
      return;
    }
    const std::uint64_t end = at + bytes.size();
    const std::size_t linesBefore = records_.LinesWithin(at);
    FUZZ_CHECK(records_.EndOfLines(linesBefore) == at);
    FUZZ_CHECK(records_.EndOfLines(records_.LinesWithin(end)) == end);
    FUZZ_CHECK(bytes.size() <= limit);
  }

  void OutputCut(std::uint64_t from, std::uint64_t to) override {
    if (!setup_.Kordump) {
      FUZZ_CHECK(to == from - from % kHistoryRecordSize);
      return;
    }
    FUZZ_CHECK(to <= from && to <= records_.Text.size());
    FUZZ_CHECK(to == records_.EndOfLines(records_.LinesWithin(to)));
  }

 private:
  const Setup& setup_;
  const TextReference& text_;
  const RecordReference& records_;
  const std::string progress_;
  const std::string& written_;
  std::size_t completeLines_ = 0;
  std::size_t refillRecords_ = 0;
};

// --- How a run ends ------------------------------------------------------------------------

enum class Ending { Completed, InOutError, ConvertError, Stopped };

struct Outcome {
  Ending Kind = Ending::Completed;
  int Code = 0;
  std::string Message;

  friend bool operator==(const Outcome&, const Outcome&) = default;
};

Outcome InOut(int code) { return {Ending::InOutError, code, {}}; }

template <typename Call>
Outcome OutcomeOf(Call call) {
  try {
    call();
  } catch (const EInOutError& error) {
    return InOut(error.Code());
  } catch (const EConvertError& error) {
    return {Ending::ConvertError, 0, error.Message()};
  } catch (const RunStopped&) {
    return {Ending::Stopped, 0, {}};
  }
  return {};
}

// The fault that decides how the conversion (or the closing flush) ends: the first that struck
// in it, where a stop counts once it took effect. A stop requested before that fault, which
// took effect only after it, may end the run instead: the fault and the stop met.
struct Decision {
  const StruckFault* Fault = nullptr;
  bool StopMayEnd = false;
  std::optional<std::uint64_t> InputEndedAt;  // kordump: where the record file ended early
};

Decision DecisionOf(const std::vector<StruckFault>& faults, bool atFinalFlush) {
  Decision decision;
  bool stopRequested = false;
  bool stopBeforeFault = false;
  for (const StruckFault& fault : faults) {
    if (fault.Kind == FaultKind::StopRequested) {
      stopRequested = true;
      continue;
    }
    if (fault.AtFinalFlush != atFinalFlush) continue;
    // An early end of the record file shows only at the next refill, after the lines of the
    // records read have gone out: it decides only where no other fault does.
    if (fault.Kind == FaultKind::InputEndedEarly) {
      if (!decision.InputEndedAt) decision.InputEndedAt = fault.Delivered;
      continue;
    }
    if (decision.Fault == nullptr) {
      decision.Fault = &fault;
      stopBeforeFault = stopRequested;
    } else if (fault.Kind == FaultKind::Stopped && stopBeforeFault) {
      decision.StopMayEnd = true;
    }
  }
  return decision;
}

bool Decides(const Decision& decision, FaultKind kind) {
  return decision.Fault != nullptr && decision.Fault->Kind == kind;
}

// A write of standard output that stopped early, by a failure or a stop.
bool StandardOutputCutShort(const MemoryPlatform& platform, bool alsoAtFinalFlush) {
  return std::any_of(platform.Faults.begin(), platform.Faults.end(), [&](const StruckFault& f) {
    return f.On == Device::StandardOutput &&
           (f.Kind == FaultKind::WriteFailed || f.Kind == FaultKind::Stopped) &&
           (alsoAtFinalFlush || !f.AtFinalFlush);
  });
}

// The ending the deciding fault gives, for the faults whose ending is the same in both
// programs; Stopped where a stop decides.
Outcome EndingOfFault(const StruckFault& fault) {
  switch (fault.Kind) {
    case FaultKind::WriteFailed:
      return InOut(fault.Code);
    case FaultKind::NoStandardOutput:
      return InOut(InOutCode::kNotOpenForOutput);
    case FaultKind::InputChanged:
      return InOut(InOutCode::kSharingViolation);
    case FaultKind::Stopped:
      return {Ending::Stopped, 0, {}};
    default:
      FUZZ_CHECK(!"no ending of its own");
      return {};
  }
}

// Where a stop may end the run, any whole-record or complete-line prefix will do.
bool EndedByStop(const Decision& decision, const Outcome& outcome) {
  if (Decides(decision, FaultKind::Stopped)) FUZZ_CHECK(outcome.Kind == Ending::Stopped);
  return outcome.Kind == Ending::Stopped &&
         (Decides(decision, FaultKind::Stopped) || decision.StopMayEnd);
}

void CheckTextConversion(const TextReference& reference, const MemoryPlatform& platform,
                         const Outcome& outcome) {
  const std::string& records = platform.Output.Bytes;
  FUZZ_CHECK(records.size() % kHistoryRecordSize == 0);
  FUZZ_CHECK(records.size() <= reference.Records.size());
  FUZZ_CHECK(reference.Records.compare(0, records.size(), records) == 0);
  const std::size_t count = records.size() / kHistoryRecordSize;

  const Decision decision = DecisionOf(platform.Faults, false);
  if (EndedByStop(decision, outcome)) return;
  if (decision.Fault == nullptr) {
    FUZZ_CHECK(outcome ==
               (reference.Fails ? Outcome{Ending::ConvertError, 0, reference.Message} : Outcome{}));
    FUZZ_CHECK(count == reference.Converted);
    // An input read to its end, at the end of the data or at a Ctrl-Z, is checked for a change
    // there, unless a failing line ended the run first.
    FUZZ_CHECK(!platform.Plan.InputChangesAtEnd || !platform.InputReachedEnd || reference.Fails);
    return;
  }
  const StruckFault& fault = *decision.Fault;
  FUZZ_CHECK(outcome == EndingOfFault(fault));
  switch (fault.Kind) {
    case FaultKind::WriteFailed:
      if (fault.On == Device::Output) {
        // The whole records before the failing write, and those of the part it stored.
        FUZZ_CHECK(fault.SizeBefore % kHistoryRecordSize == 0);
        FUZZ_CHECK(count == (fault.SizeBefore + fault.Stored) / kHistoryRecordSize);
      } else {
        // The progress line goes out before anything is read.
        FUZZ_CHECK(count == 0);
      }
      break;
    case FaultKind::NoStandardOutput:
      FUZZ_CHECK(count == 0);
      break;
    case FaultKind::InputChanged:
      // Read to its end, so every line ended by a line feed converted; the line that the end
      // of the data closed leaves no record.
      FUZZ_CHECK(reference.Converted >= reference.LinesEndedByLineFeed());
      FUZZ_CHECK(count == reference.LinesEndedByLineFeed());
      break;
    default:
      FUZZ_CHECK(!"a fault korpack does not meet");
  }
}

void CheckRecordConversion(const Setup& setup, const RecordReference& reference,
                           const MemoryPlatform& platform, const Outcome& outcome) {
  const std::string& text = platform.Output.Bytes;
  FUZZ_CHECK(text.size() <= reference.Text.size());
  FUZZ_CHECK(reference.Text.compare(0, text.size(), text) == 0);
  const std::size_t lines = reference.LinesWithin(text.size());
  FUZZ_CHECK(text.size() == reference.EndOfLines(lines));

  // The echo carries the text file's lines; where standard output itself stopped early, it
  // may carry the start of one more line, and the text file holds only the complete lines it
  // carried.
  const std::string_view echoed = EchoedText(platform.StandardOutput, ProgressLineOf(setup));
  const bool echoCutShort = StandardOutputCutShort(platform, false);
  if (!setup.Echo) {
    FUZZ_CHECK(echoed.empty());
  } else if (!echoCutShort) {
    FUZZ_CHECK(echoed == text);
  } else if (setup.Plan.OutputIsPipe) {
    // A pipe keeps what reached it: the echo carries the complete lines of a prefix of it, and
    // at most the start of one more line.
    const std::size_t whole = echoed.rfind('\n') + 1;
    FUZZ_CHECK(whole <= text.size() && text.compare(0, whole, echoed.substr(0, whole)) == 0);
    FUZZ_CHECK(reference.Text.compare(0, echoed.size(), echoed) == 0);
  } else {
    FUZZ_CHECK(echoed.starts_with(text));
    const std::string_view more = echoed.substr(text.size());
    FUZZ_CHECK(more.find('\n') == std::string_view::npos);
    FUZZ_CHECK(reference.Text.compare(text.size(), more.size(), more) == 0);
  }

  const Decision decision = DecisionOf(platform.Faults, false);
  if (EndedByStop(decision, outcome)) return;
  if (decision.Fault == nullptr) {
    // Every record read converts, up to the first that fails; a record file that ended early
    // fails with 100 once the records it gave are converted.
    const std::size_t read =
        decision.InputEndedAt
            ? static_cast<std::size_t>(*decision.InputEndedAt / kHistoryRecordSize)
            : reference.LineEnds.size() + (reference.Fails ? 1 : 0);
    if (read > reference.LineEnds.size()) {
      FUZZ_CHECK(outcome == (Outcome{Ending::ConvertError, 0, kInvalidTimeEncodeMessage}));
      FUZZ_CHECK(lines == reference.LineEnds.size());
    } else {
      FUZZ_CHECK(outcome == (decision.InputEndedAt ? InOut(InOutCode::kReadBeyondEnd) : Outcome{}));
      FUZZ_CHECK(lines == read);
    }
    return;
  }
  const StruckFault& fault = *decision.Fault;
  FUZZ_CHECK(outcome == EndingOfFault(fault));
  switch (fault.Kind) {
    case FaultKind::WriteFailed:
      if (fault.On == Device::Output) {
        // The complete lines before the failing write and of the part it stored; fewer where
        // the echo of them stopped early.
        FUZZ_CHECK(fault.SizeBefore ==
                   reference.EndOfLines(reference.LinesWithin(fault.SizeBefore)));
        const std::size_t kept = reference.LinesWithin(fault.SizeBefore + fault.Stored);
        FUZZ_CHECK(echoCutShort ? lines <= kept : lines == kept);
      } else if (!setup.Echo) {
        FUZZ_CHECK(lines == 0);
      }
      break;
    case FaultKind::NoStandardOutput:
      FUZZ_CHECK(lines == 0);
      break;
    default:
      FUZZ_CHECK(!"a fault kordump does not meet");
  }
}

// Standard output: the progress line first, whole once the output file exists, unless
// standard output failed; then only the echo.
void CheckStandardOutput(const Setup& setup, const MemoryPlatform& platform) {
  const std::string progress = ProgressLineOf(setup);
  const std::string& shown = platform.StandardOutput;
  FUZZ_CHECK(shown.starts_with(progress) || progress.starts_with(shown));
  if (platform.Output.Exists && platform.Plan.OutputUsable &&
      !StandardOutputCutShort(platform, true)) {
    FUZZ_CHECK(shown.starts_with(progress));
  }
  if (!setup.Echo) FUZZ_CHECK(shown.size() <= progress.size());
}

// The closing flush writes out what the buffer still holds: it fails only where a write of
// standard output fails in it, or a stop cuts it short.
void CheckFinalFlush(const MemoryPlatform& platform, const Outcome& flushed) {
  const Decision decision = DecisionOf(platform.Faults, true);
  if (EndedByStop(decision, flushed)) return;
  FUZZ_CHECK(flushed == (decision.Fault == nullptr ? Outcome{} : EndingOfFault(*decision.Fault)));
}

const char* NameOf(FaultKind kind) {
  switch (kind) {
    case FaultKind::StopRequested:
      return "stop-requested";
    case FaultKind::Stopped:
      return "stopped";
    case FaultKind::WriteFailed:
      return "write-failed";
    case FaultKind::InputChanged:
      return "input-changed";
    case FaultKind::InputEndedEarly:
      return "input-ended-early";
    case FaultKind::NoStandardOutput:
      return "no-standard-output";
  }
  return "?";
}

// With KOR_FUZZ_TRACE set, each run is described on standard error: which program, what the
// input made of the output, the faults as they struck and how the run ended.
void Trace(const Setup& setup, const MemoryPlatform& platform, const Outcome& outcome,
           const Outcome& flushed) {
  static const bool enabled = std::getenv("KOR_FUZZ_TRACE") != nullptr;
  if (!enabled) return;
  static const char* const devices[] = {"", " input", " output", " standard-output"};
  static const char* const endings[] = {"completed", "EInOutError", "EConvertError", "interrupted"};
  std::fprintf(stderr, "%s%s: %zu calls, %zu reads, %zu input bytes, %zu output bytes\n",
               setup.Kordump ? "kordump" : "korpack", setup.Echo ? " -p" : "",
               static_cast<std::size_t>(platform.Calls), platform.Reads, setup.Content.size(),
               platform.Output.Bytes.size());
  for (const StruckFault& fault : platform.Faults) {
    std::fprintf(stderr, "  call %u %s%s: %s%s code %d stored %zu\n", fault.Call, fault.In,
                 fault.AtFinalFlush ? " (final flush)" : "", NameOf(fault.Kind),
                 devices[static_cast<int>(fault.On)], fault.Code, fault.Stored);
  }
  std::fprintf(stderr, "  ended: %s %d %s; flush: %s %d\n", endings[static_cast<int>(outcome.Kind)],
               outcome.Code, outcome.Message.c_str(), endings[static_cast<int>(flushed.Kind)],
               flushed.Code);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Setup setup = SetupFrom(FuzzText(data, size));
  MemoryPlatform& platform = TheMemoryPlatform();

  // Every run ends with a flush, so that the buffer holds nothing of the run before.
  platform = MemoryPlatform{};
  FlushStandardOutput();
  FUZZ_CHECK(platform.Calls == 0);

  platform = MemoryPlatform{};
  platform.Plan = setup.Plan;
  platform.Input = {setup.InputName, setup.Content, FileUse::TextInput, true, false};
  const TextReference text = setup.Kordump ? TextReference{} : ReferenceOfText(setup.Content);
  const RecordReference records =
      setup.Kordump ? ReferenceOfRecords(setup.Content) : RecordReference{};
  RunWatcher watcher(setup, text, records);
  platform.Watcher = &watcher;

  const Outcome outcome = OutcomeOf([&] {
    if (setup.Kordump) {
      ConvertRecordFile(setup.InputName, CLocaleTimeSettings(), setup.Echo);
    } else {
      ConvertTextFile(setup.InputName);
    }
  });
  // As the front end does at the end of every run.
  platform.AtFinalFlush = true;
  const Outcome flushed = OutcomeOf([] { FlushStandardOutput(); });
  platform.Watcher = nullptr;
  Trace(setup, platform, outcome, flushed);

  FUZZ_CHECK(!platform.Input.Open && !platform.Output.Open);
  // A stop requested as the input opened ends the run before its output is created, and
  // before its progress line.
  if (!platform.Faults.empty() && platform.Faults.front().Kind == FaultKind::StopRequested &&
      std::strcmp(platform.Faults.front().In, "OpenInputFile") == 0) {
    FUZZ_CHECK(outcome.Kind == Ending::Stopped);
    FUZZ_CHECK(!platform.Output.Exists && platform.StandardOutput.empty());
  }
  if (platform.Output.Exists) {
    FUZZ_CHECK(platform.Output.Name == setup.OutputName);
    FUZZ_CHECK(platform.Input.Use == (setup.Kordump ? FileUse::RecordInput : FileUse::TextInput));
    FUZZ_CHECK(platform.Output.Use ==
               (setup.Kordump ? FileUse::TextOutput : FileUse::RecordOutput));
  }
  if (setup.Kordump) {
    CheckRecordConversion(setup, records, platform, outcome);
  } else {
    CheckTextConversion(text, platform, outcome);
  }
  CheckStandardOutput(setup, platform);
  CheckFinalFlush(platform, flushed);
  return 0;
}
