// Where a stop requested while a file is read ends the reading, on POSIX systems: the request
// is a signal to the process, so each case runs in a child process of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <string>

#include "HistoryTextFileReading.h"
#include "Platform.h"
#include "RunStopped.h"
#include "ScopedFile.h"
#include "TemporaryDirectory.h"

namespace kor {

namespace {

// In a child process: reads `name` through a reader of `blockRecords`-record blocks, with a
// stop requested while block `stopAt` (1-based) is taken. The child's exit status is the
// number of blocks taken when the reading stopped (250 when it did not stop).
int BlocksTakenWithAStopAt(const std::string& name, std::size_t blockRecords, int stopAt) {
  const pid_t child = fork();
  if (child == 0) {
    alarm(10);
    WatchStopRequests();
    int blocks = 0;
    try {
      ScopedFile input(OpenInputFile(name, FileUse::TextInput));
      HistoryTextParser reader(blockRecords);
      ReadHistoryTextFile(input.Handle, FileVersionOf(input.Handle), reader,
                          [&](std::span<const FileRecord>) {
                            if (++blocks == stopAt) raise(SIGTERM);
                          });
    } catch (const RunStopped&) {
      _exit(blocks);
    } catch (...) {
      _exit(251);
    }
    _exit(250);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 252;
}

TEST(ReadHistoryTextFile, AStopWhileABlockIsTakenConvertsNoLaterBlockOfTheSameRead) {
  // 2,000 lines (62 KB): one read brings them all in, 200 blocks of 10 records.
  const TemporaryDirectory directory("korpack-stop-block");
  const std::string name = (directory.Path() / "many.asc").string();
  std::ofstream text(name, std::ios::binary);
  for (int i = 0; i < 2000; ++i) text << "18/08/2009 14:05:09 8712 8715\r\n";
  text.close();
  const struct {
    int StopAt;
    int Taken;
  } cases[] = {{1, 1}, {2, 2}, {57, 57}};
  for (const auto& c : cases) {
    EXPECT_EQ(BlocksTakenWithAStopAt(name, 10, c.StopAt), c.Taken) << "stop at block " << c.StopAt;
  }
}

}  // namespace

}  // namespace kor
