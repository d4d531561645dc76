#include "RecordFileReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ErrorAssertions.h"

namespace kor {

namespace {

// A record file in a fresh temporary directory, written and changed through the C++ library
// while the reader holds it open through the file layer.
struct RecordFile {
  std::filesystem::path Path;

  explicit RecordFile(const std::string& name) {
    const auto directory = std::filesystem::temp_directory_path() /
                           ("korreader-" + name + "-" + std::to_string(std::rand()));
    std::filesystem::create_directories(directory);
    Path = directory / (name + ".fxh");
  }
  ~RecordFile() { std::filesystem::remove_all(Path.parent_path()); }

  void Append(int first, int count, std::size_t extraBytes = 0) const {
    std::ofstream out(Path, std::ios::binary | std::ios::app);
    for (int i = first; i < first + count; ++i) {
      unsigned char bytes[kHistoryRecordSize];
      EncodeHistoryRecord(HistoryRecord{20090818, i, i, -i}, bytes);
      out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }
    out << std::string(extraBytes, 'x');
  }
};

// The Seconds of up to `most` records, taken one at a time (`block` 0) or up to `block` at once.
std::vector<int> TakeRecords(RecordFileReader& reader, int most, std::size_t block = 0) {
  std::vector<int> seconds;
  while (static_cast<int>(seconds.size()) < most) {
    const std::size_t wanted = std::min(block, static_cast<std::size_t>(most) - seconds.size());
    std::size_t count = 1;
    const unsigned char* bytes =
        block == 0 ? reader.NextRecord() : reader.NextRecords(wanted, count);
    if (bytes == nullptr) break;
    EXPECT_LE(count, std::max<std::size_t>(wanted, 1));
    for (std::size_t i = 0; i < count; ++i) {
      seconds.push_back(DecodeHistoryRecord(bytes + i * kHistoryRecordSize).Seconds);
    }
  }
  return seconds;
}

std::vector<int> Range(int first, int count) {
  std::vector<int> values;
  for (int i = first; i < first + count; ++i) values.push_back(i);
  return values;
}

TEST(RecordFileReader, WholeRecordsOnlyInBlocksOfAnySize) {
  for (const std::size_t capacity : {1, 3, 4096}) {
    for (const std::size_t block : {0, 1, 2, 7}) {
      SCOPED_TRACE(testing::Message() << "capacity " << capacity << " block " << block);
      RecordFile file("whole");
      file.Append(0, 10, 15);
      const FileHandle handle = OpenInputFile(file.Path.string(), FileUse::RecordInput);
      RecordFileReader reader(handle, capacity);
      EXPECT_EQ(TakeRecords(reader, 100, block), Range(0, 10));
      EXPECT_EQ(reader.NextRecord(), nullptr);
      std::size_t count = 0;
      EXPECT_EQ(reader.NextRecords(5, count), nullptr);
      CloseFile(handle);
    }
  }
}

TEST(RecordFileReader, RecordsAppendedMeanwhileAreReadToo) {
  RecordFile file("appended");
  file.Append(0, 4);
  const FileHandle handle = OpenInputFile(file.Path.string(), FileUse::RecordInput);
  RecordFileReader reader(handle, 4);
  EXPECT_EQ(TakeRecords(reader, 4), Range(0, 4));
  file.Append(4, 6);
  EXPECT_EQ(TakeRecords(reader, 100, 3), Range(4, 6));
  CloseFile(handle);
}

// The size the file had when it was asked, with the file then cut to `cutTo` bytes before
// the read that follows: the moment no outside timing can hit reliably.
const RecordFile* fileToCut = nullptr;
std::uintmax_t cutTo = 0;

std::uint64_t SizeThenCut(FileHandle file) {
  const std::uint64_t size = FileSizeOf(file);
  if (fileToCut != nullptr) std::filesystem::resize_file(fileToCut->Path, cutTo);
  return size;
}

TEST(RecordFileReader, FileShortenedMeanwhileFailsWithReadBeyondEnd) {
  for (const std::uintmax_t cut :
       {0 * kHistoryRecordSize, 5 * kHistoryRecordSize, 5 * kHistoryRecordSize + 9}) {
    SCOPED_TRACE(cut);
    RecordFile file("shortened");
    file.Append(0, 8);
    const FileHandle handle = OpenInputFile(file.Path.string(), FileUse::RecordInput);
    RecordFileReader reader(handle, 4, SizeThenCut);
    EXPECT_EQ(TakeRecords(reader, 4), Range(0, 4));
    fileToCut = &file;
    cutTo = cut;
    // The whole records the file still delivers come first, then the read beyond its end.
    const int left = cut > 4 * kHistoryRecordSize ? 1 : 0;
    EXPECT_EQ(TakeRecords(reader, left), Range(4, left));
    try {
      reader.NextRecord();
      ADD_FAILURE() << "nothing raised";
    } catch (const EInOutError& error) {
      EXPECT_EQ(error.Code(), 100);
      EXPECT_EQ(error.Message(), "Read beyond end of file");
    }
    fileToCut = nullptr;
    CloseFile(handle);
  }
}

TEST(RecordFileReader, FileShortenedBeforeItsSizeIsAskedEndsEarly) {
  RecordFile file("cut-before");
  file.Append(0, 8);
  const FileHandle handle = OpenInputFile(file.Path.string(), FileUse::RecordInput);
  RecordFileReader reader(handle, 4);
  EXPECT_EQ(TakeRecords(reader, 4), Range(0, 4));
  std::filesystem::resize_file(file.Path, 6 * kHistoryRecordSize + 8);
  EXPECT_EQ(TakeRecords(reader, 100), Range(4, 2));
  CloseFile(handle);
}

}  // namespace

}  // namespace kor
