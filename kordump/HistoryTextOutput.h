// Where the lines of a history text file go: the file and, with the echo on (kordump's "-p"),
// standard output. Complete lines only, whatever stops a write. Not installed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Platform.h"

namespace kor {

class HistoryTextOutput {
 public:
  // `file` is the history text file, open and empty; with `echo`, standard output carries the
  // same lines. `stop` is handed to every write of the file (Platform.h, WriteToFile).
  HistoryTextOutput(FileHandle file, bool echo, StopCheck* stop = nullptr);
  // The same for a file whose PipeWriteLimit its open found already.
  HistoryTextOutput(FileHandle file, std::size_t pipeLimit, bool echo, StopCheck* stop = nullptr);

  // Writes `lines`, complete lines, to the file and, with the echo on, the same lines to
  // standard output; a pipe or a FIFO gets them in pieces of complete lines, so that its reader
  // never sees part of one. A write that stops early keeps only complete lines: the file is cut
  // back to its last complete line, only the lines it keeps are echoed, and when the echo stops
  // early the file (unless a pipe) is cut back again to the complete lines that reached
  // standard output. Then the first failure is raised. A stop is not looked at here, so that
  // where a failure already ends the run, a stop requested meanwhile does not take the place of
  // its report.
  void Write(std::string_view lines);

 private:
  FileHandle file_;
  std::uint64_t size_ = 0;
  bool echo_;
  StopCheck* stop_;
  // Where the file or standard output is a pipe or a FIFO: the most bytes of complete lines
  // that one write carries to it (PipeWriteLimit); 0 for any other kind.
  std::size_t filePipeLimit_;
  std::size_t echoPipeLimit_;
};

}  // namespace kor
