// AppendWholeUnits when a write stores only part of what it was given. The partial write is a
// real one: a child process lowers its file size limit (RLIMIT_FSIZE) and ignores SIGXFSZ, so
// the system stores what fits below the limit and then refuses the rest with EFBIG, as a full
// disk does; the parent then looks at what the file kept. And AppendWholeUnits to a real pipe
// after a stop request: whole pieces go where the pipe has room, and a full pipe is given up
// rather than waited on. Built for POSIX systems only.
#include "OutputFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ConverterErrors.h"
#include "RunStopped.h"
#include "TemporaryDirectory.h"

namespace kor {

namespace {

const std::string kLine = "18/08/2009 14:05:09 8712 8715\r\n";  // 31 bytes

std::string Records(std::size_t count) {
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i) {
    for (int b = 0; b < 16; ++b) bytes += static_cast<char>('A' + (i + b) % 26);
  }
  return bytes;
}

std::string Repeat(const std::string& text, std::size_t count) {
  std::string all;
  for (std::size_t i = 0; i < count; ++i) all += text;
  return all;
}

struct Outcome {
  WriteOutcome Write;
  std::uint64_t FileSize = 0;
};

// In a child process limited to `limit` bytes per file: creates `path`, appends `earlier` (which
// fits) and then `data`, and gives back what the second append reported.
Outcome AppendUnderLimit(const std::string& path, std::uint64_t limit, const std::string& earlier,
                         const std::string& data, WholeUnitsFunction units) {
  int channel[2];
  if (pipe(channel) != 0) ADD_FAILURE() << "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit size{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
    setrlimit(RLIMIT_FSIZE, &size);
    Outcome outcome;
    try {
      const FileHandle file = CreateOutputFile(path, FileUse::RecordOutput, kNoFile);
      const WriteOutcome first =
          AppendWholeUnits(file, outcome.FileSize, earlier.data(), earlier.size(), units);
      if (first.Code != 0) _exit(3);
      outcome.Write = AppendWholeUnits(file, outcome.FileSize, data.data(), data.size(), units);
      CloseFile(file);
    } catch (const ConverterError&) {
      _exit(2);
    }
    const bool sent = write(channel[1], &outcome, sizeof outcome) == sizeof outcome;
    _exit(sent ? 0 : 4);
  }
  close(channel[1]);
  Outcome outcome;
  const bool received = read(channel[0], &outcome, sizeof outcome) == sizeof outcome;
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  EXPECT_TRUE(received);
  return outcome;
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct PartialWriteCase {
  const char* What;
  std::uint64_t Limit;
  std::string Earlier;
  std::string Data;
  WholeUnitsFunction Units;
  std::size_t Kept;  // bytes of Data the file keeps
  int Code;
};

TEST(AppendWholeUnits, APartialWriteIsCutBackToWholeUnits) {
  const PartialWriteCase cases[] = {
      {"records, the limit inside a record", 1000, "", Records(100), WholeRecords, 992, 101},
      {"records after earlier records", 1000, Records(10), Records(100), WholeRecords, 832, 101},
      {"records, the limit on a record boundary", 960, "", Records(100), WholeRecords, 960, 101},
      {"records, less than one record fits", 10, "", Records(100), WholeRecords, 0, 101},
      {"lines, the limit inside a line", 100, "", Repeat(kLine, 10), WholeLines, 93, 101},
      {"lines after earlier lines", 100, kLine, Repeat(kLine, 10), WholeLines, 62, 101},
      {"lines, one line longer than what fits", 100, "", std::string(199, 'x') + "\n", WholeLines,
       0, 101},
      {"everything fits", 1 << 20, Records(3), Records(100), WholeRecords, 1600, 0},
  };
  const TemporaryDirectory temporary("koroutput");
  const std::filesystem::path& directory = temporary.Path();
  for (const PartialWriteCase& c : cases) {
    SCOPED_TRACE(c.What);
    const std::string path = (directory / "out").string();
    const Outcome outcome = AppendUnderLimit(path, c.Limit, c.Earlier, c.Data, c.Units);
    EXPECT_EQ(outcome.Write.Code, c.Code);
    EXPECT_EQ(outcome.Write.Stored, c.Kept);
    EXPECT_EQ(outcome.FileSize, c.Earlier.size() + c.Kept);
    // The file holds the earlier units and the whole units of the data, nothing of a partial one.
    EXPECT_EQ(Contents(path), c.Earlier + c.Data.substr(0, c.Kept));
  }
}

// Fills the pipe whose write end is `fd` until it takes nothing more, in whole pages.
void FillPipe(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  const std::string page(4096, 'f');
  while (write(fd, page.data(), page.size()) > 0) {
  }
  fcntl(fd, F_SETFL, flags);
}

// In a child process, which a write that waits would keep from ending before its alarm: a
// stop is requested, then records are appended to a full pipe, then again once one page of it
// has been read. Gives the child's exit status: 0 when all held.
int AppendToPipesAfterAStop() {
  const pid_t child = fork();
  if (child == 0) {
    alarm(10);
    WatchStopRequests();
    raise(SIGTERM);
    if (!StopRequested()) _exit(10);
    int ends[2];
    if (pipe(ends) != 0) _exit(11);
    const std::size_t limit = PipeWriteLimit(ends[1]);
    if (limit != PIPE_BUF || PipeWriteLimit(ends[0]) != PIPE_BUF) _exit(12);
    FillPipe(ends[1]);
    const std::string records = Records(1024);  // 16 KiB, four pieces
    std::uint64_t size = 0;
    WriteOutcome outcome =
        AppendWholeUnits(ends[1], size, records.data(), records.size(), WholeRecords, limit);
    if (outcome.Code != InOutCode::kStopped || outcome.Stored != 0 || size != 0) _exit(13);
    // One page read: the first piece fits whole, and the second finds the pipe full again.
    char page[4096];
    if (read(ends[0], page, sizeof page) != sizeof page) _exit(14);
    outcome = AppendWholeUnits(ends[1], size, records.data(), records.size(), WholeRecords, limit);
    if (outcome.Code != InOutCode::kStopped || outcome.Stored != PIPE_BUF) _exit(15);
    // A regular file takes its block in one write, and after a stop as well.
    char name[] = "/tmp/korpipeXXXXXX";
    const int file = mkstemp(name);
    unlink(name);
    if (PipeWriteLimit(file) != 0) _exit(16);
    size = 0;
    outcome = AppendWholeUnits(file, size, records.data(), records.size(), WholeRecords, 0);
    if (outcome.Code != 0 || size != records.size()) _exit(17);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

TEST(AppendWholeUnits, AfterAStopAPipeTakesWholePiecesWhileItHasRoomAndIsNotWaitedOn) {
  const int status = AppendToPipesAfterAStop();
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << " (14: it waited)";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace

}  // namespace kor
