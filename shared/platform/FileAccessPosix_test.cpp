// Files on POSIX systems past the 32-bit limits: a sparse file of 5 GiB keeps its size and its
// read positions through the file layer, a time after January 2038 its value, and a directory
// search finds its entries. On a 32-bit system each holds only with 64-bit file offsets and
// times; without them the system refuses with EOVERFLOW (I/O error 75) or cuts the value.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "Platform.h"
#include "TemporaryDirectory.h"
#include "WildcardMatch.h"

namespace kor {

namespace {

constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
constexpr std::uint64_t kSize = 5 * kGiB;
const std::string kMarker = "the last 16 byte";

class FileAccessPosix : public ::testing::Test {
 protected:
  std::string PathOf(const std::string& name) const { return (directory_.Path() / name).string(); }

  // The file's position, as the system keeps it for the handle.
  static std::uint64_t PositionOf(FileHandle file) {
    return static_cast<std::uint64_t>(lseek(static_cast<int>(file), 0, SEEK_CUR));
  }
  static void MoveTo(FileHandle file, std::uint64_t position) {
    ASSERT_EQ(lseek(static_cast<int>(file), static_cast<off_t>(position), SEEK_SET),
              static_cast<off_t>(position));
  }

  // Makes a sparse file of kSize bytes whose last 16 bytes are kMarker.
  void MakeLargeFile(const std::string& name) const {
    const FileHandle file = CreateOutputFile(PathOf(name), FileUse::RecordOutput, kNoFile);
    CutFileTo(file, kSize - kMarker.size());
    MoveTo(file, kSize - kMarker.size());
    const WriteOutcome written = WriteToFile(file, kMarker.data(), kMarker.size());
    EXPECT_EQ(written.Stored, kMarker.size());
    EXPECT_EQ(written.Code, 0);
    EXPECT_EQ(PositionOf(file), kSize);
    CloseFile(file);
  }

  TemporaryDirectory directory_{"korlarge"};
};

TEST_F(FileAccessPosix, AFileOfFiveGibibytesKeepsItsSizeAndItsPositions) {
  MakeLargeFile("large.fxh");
  const FileHandle input = OpenInputFile(PathOf("large.fxh"), FileUse::RecordInput);
  EXPECT_EQ(FileSizeOf(input), kSize);
  EXPECT_EQ(FileVersionOf(input).Size, kSize);
  EXPECT_TRUE(FileVersionOf(input).Regular);

  struct ReadCase {
    const char* What;
    std::uint64_t From;
    std::string Expected;
  };
  const ReadCase cases[] = {
      {"inside the hole just past 4 GiB", 4 * kGiB + 3, std::string(16, '\0')},
      {"the last 16 bytes", kSize - 16, kMarker},
      {"the last 10 bytes, up to the end", kSize - 10, kMarker.substr(6)},
      {"at the end", kSize, ""},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.What);
    MoveTo(input, c.From);
    char buffer[16] = {};
    const std::size_t got = ReadFromFile(input, buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, got), c.Expected);
    EXPECT_EQ(PositionOf(input), c.From + got);
  }
  CloseFile(input);

  // Cut back to just past 4 GiB; a 32-bit size would keep 16 bytes.
  const int output = open(PathOf("large.fxh").c_str(), O_RDWR);
  ASSERT_GE(output, 0);
  CutFileTo(output, 4 * kGiB + 16);
  EXPECT_EQ(FileSizeOf(output), 4 * kGiB + 16);
  CloseFile(output);
}

TEST_F(FileAccessPosix, AModificationTimeAfter2038IsKept) {
  MakeLargeFile("late.fxh");
  const std::int64_t in2040 = 2208988800;  // 2040-01-01 00:00:00 UTC
  const timespec times[2] = {{static_cast<time_t>(in2040), 5}, {static_cast<time_t>(in2040), 7}};
  ASSERT_EQ(utimensat(AT_FDCWD, PathOf("late.fxh").c_str(), times, 0), 0);
  const FileHandle input = OpenInputFile(PathOf("late.fxh"), FileUse::RecordInput);
  const FileVersion version = FileVersionOf(input);
  EXPECT_EQ(version.ModifiedSeconds, in2040);
  EXPECT_EQ(version.ModifiedNanoseconds, 7);
  CloseFile(input);
}

TEST_F(FileAccessPosix, ADirectorySearchFindsItsEntries) {
  MakeLargeFile("large.fxh");
  std::ofstream(PathOf("small.asc")) << "18/08/2009 14:05:09 8712 8715\r\n";
  std::string name;
  const ScopedSearch search = FindFirstEntry(PathOf("*.fxh"), name, WildcardMatch);
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(name, "large.fxh");
  EXPECT_FALSE(FindNextEntry(*search, name));
}

}  // namespace

}  // namespace kor
