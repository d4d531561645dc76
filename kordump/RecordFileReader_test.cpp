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
      RecordFileReader reader(handle, RecordSource::File, capacity);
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
  RecordFileReader reader(handle, RecordSource::File, 4);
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
    RecordFileReader reader(handle, RecordSource::File, 4, SizeThenCut);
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
  RecordFileReader reader(handle, RecordSource::File, 4);
  EXPECT_EQ(TakeRecords(reader, 4), Range(0, 4));
  std::filesystem::resize_file(file.Path, 6 * kHistoryRecordSize + 8);
  EXPECT_EQ(TakeRecords(reader, 100), Range(4, 2));
  CloseFile(handle);
}

// A stream that gives its bytes in pieces of the sizes listed, in turn, and counts its reads.
struct PiecewiseStream {
  std::string Bytes;
  std::vector<std::size_t> Pieces;
  std::size_t Position = 0;
  std::size_t Reads = 0;
};
PiecewiseStream* stream = nullptr;

std::size_t ReadPiece(FileHandle /*file*/, char* buffer, std::size_t size) {
  const std::size_t piece = stream->Pieces[stream->Reads++ % stream->Pieces.size()];
  const std::size_t count = std::min({size, piece, stream->Bytes.size() - stream->Position});
  stream->Bytes.copy(buffer, count, stream->Position);
  stream->Position += count;
  return count;
}

std::uint64_t NoSize(FileHandle /*file*/) {
  ADD_FAILURE() << "a stream's size was asked";
  return 0;
}

std::string RecordBytes(int first, int count) {
  std::string bytes;
  for (int i = first; i < first + count; ++i) {
    unsigned char record[kHistoryRecordSize];
    EncodeHistoryRecord(HistoryRecord{20090818, i, i, -i}, record);
    bytes.append(reinterpret_cast<const char*>(record), sizeof record);
  }
  return bytes;
}

TEST(RecordFileReader, StreamGivesEveryWholeRecordAsItArrives) {
  // However the stream cuts its data, every whole record comes, and the 1 to 15 bytes after
  // the last one are ignored.
  const std::vector<std::vector<std::size_t>> cuttings = {{1}, {7, 9}, {16}, {17, 5}, {1000}};
  for (const std::vector<std::size_t>& pieces : cuttings) {
    for (const std::size_t trailing : {0, 1, 15}) {
      for (const std::size_t capacity : {1, 3, 4096}) {
        SCOPED_TRACE(testing::Message() << "first piece " << pieces[0] << " trailing " << trailing
                                        << " capacity " << capacity);
        PiecewiseStream bytes{RecordBytes(0, 10) + std::string(trailing, 'x'), pieces};
        stream = &bytes;
        RecordFileReader reader(kNoFile, RecordSource::Stream, capacity, NoSize, ReadPiece);
        EXPECT_EQ(TakeRecords(reader, 100, 2), Range(0, 10));
        EXPECT_EQ(reader.NextRecord(), nullptr);
        EXPECT_EQ(bytes.Position, bytes.Bytes.size());
        stream = nullptr;
      }
    }
  }
}

TEST(RecordFileReader, StreamReadsNoFurtherOnceARecordIsWhole) {
  // A record that has arrived is given at once: the reader does not wait for more to fill its
  // buffer, and reads again only when what it holds is used up.
  PiecewiseStream bytes{RecordBytes(0, 3), {20, 12, 16}};
  stream = &bytes;
  RecordFileReader reader(kNoFile, RecordSource::Stream, 4096, NoSize, ReadPiece);
  EXPECT_EQ(TakeRecords(reader, 1, 4), Range(0, 1));
  EXPECT_EQ(bytes.Reads, 1u);
  EXPECT_FALSE(reader.RecordsBuffered());
  EXPECT_EQ(TakeRecords(reader, 1, 4), Range(1, 1));
  EXPECT_EQ(bytes.Reads, 2u);
  EXPECT_EQ(TakeRecords(reader, 5, 4), Range(2, 1));
  EXPECT_EQ(reader.NextRecord(), nullptr);
  stream = nullptr;
}

}  // namespace

}  // namespace kor
