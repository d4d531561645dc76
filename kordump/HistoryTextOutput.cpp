#include "HistoryTextOutput.h"

#include "ConverterErrors.h"
#include "OutputFile.h"
#include "StandardOutput.h"

namespace kor {

namespace {

// The echo of complete lines, written through after what the standard output buffer holds.
WriteOutcome EchoLines(FileHandle /*standardOutput*/, const char* lines, std::size_t size) {
  WriteOutcome outcome;
  outcome.Code = WriteStandardOutputThrough(std::string_view(lines, size), outcome.Stored);
  return outcome;
}

}  // namespace

HistoryTextOutput::HistoryTextOutput(FileHandle file, bool echo, StopCheck* stop)
    : HistoryTextOutput(file, PipeWriteLimit(file), echo, stop) {}

HistoryTextOutput::HistoryTextOutput(FileHandle file, std::size_t pipeLimit, bool echo,
                                     StopCheck* stop)
    : file_(file),
      echo_(echo),
      stop_(stop),
      filePipeLimit_(pipeLimit),
      echoPipeLimit_(echo ? StandardOutputPipeWriteLimit() : 0) {}

void HistoryTextOutput::Write(std::string_view lines) {
  if (lines.empty()) return;
  const std::uint64_t sizeBefore = size_;
  const WriteOutcome written =
      AppendWholeUnits(file_, size_, lines.data(), lines.size(), WholeLines, filePipeLimit_, stop_);
  int failure = written.Code;
  if (echo_ && written.Stored != 0) {
    const WriteOutcome echoed = WriteWholePieces(EchoLines, kNoFile, lines.data(), written.Stored,
                                                 echoPipeLimit_, WholeLines);
    // A pipe or a FIFO is not cut back: its reader already has the lines.
    if (echoed.Code != 0 && filePipeLimit_ == 0) {
      const std::size_t kept = WholeLines(lines.data(), echoed.Stored);
      try {
        CutFileTo(file_, sizeBefore + kept);
        size_ = sizeBefore + kept;
      } catch (const EInOutError&) {
        // The echo's own failure is the one reported.
      }
    }
    if (failure == 0) failure = echoed.Code;
  }
  if (failure != 0) RaiseWriteFailure(failure);
}

}  // namespace kor
