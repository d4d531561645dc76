// AppendWholeUnits when a write stores only part of what it was given. The partial write is a
// real one: a child process lowers its file size limit (RLIMIT_FSIZE) and ignores SIGXFSZ, so
// the system stores what fits below the limit and then refuses the rest with EFBIG, as a full
// disk does; the parent then looks at what the file kept. Built for POSIX systems only.
#include "OutputFile.h"

#include <gtest/gtest.h>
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

namespace kor {

namespace {

std::size_t WholeRecords(const char* /*data*/, std::size_t stored) { return stored - stored % 16; }

std::size_t WholeLines(const char* data, std::size_t stored) {
  while (stored > 0 && data[stored - 1] != '\n') --stored;
  return stored;
}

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
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("koroutput-" + std::to_string(getpid()));
  std::filesystem::create_directories(directory);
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
  std::filesystem::remove_all(directory);
}

}  // namespace

}  // namespace kor
