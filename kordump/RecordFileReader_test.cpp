#include "RecordFileReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ErrorAssertions.h"
#include "TemporaryDirectory.h"

namespace kor {

namespace {

// The bytes of records first to first + count - 1: Seconds and Value1 count up from `first`.
std::string RecordBytesOf(int first, int count) {
  std::string bytes;
  for (int i = first; i < first + count; ++i) {
    unsigned char record[kHistoryRecordSize];
    EncodeHistoryRecord(HistoryRecord{20090818, i, i, -i}, record);
    bytes.append(reinterpret_cast<const char*>(record), sizeof record);
  }
  return bytes;
}

// Record bytes held in memory, given in pieces of the sizes listed, in turn. Its size is what
// it holds when asked; with `CutAfterSize`, it is then cut to that many bytes before the read
// that follows, the moment no outside timing can hit reliably.
struct MemoryRecordBytes final : RecordBytes {
  std::string Bytes;
  std::vector<std::size_t> Pieces = {SIZE_MAX};
  bool HasSize = true;
  std::optional<std::size_t> CutAfterSize;
  // A read that starts at or beyond this position fails as a disk's would.
  std::optional<std::size_t> FailFrom;
  std::size_t Position = 0;
  std::size_t Reads = 0;

  std::uint64_t Size() override {
    EXPECT_TRUE(HasSize) << "a stream's size was asked";
    const std::uint64_t size = Bytes.size();
    if (CutAfterSize) Bytes.resize(*std::exchange(CutAfterSize, std::nullopt));
    return size;
  }

  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t piece = Pieces[Reads++ % Pieces.size()];
    if (FailFrom && Position >= *FailFrom) RaiseInOutError(InOutCode::kAccessDenied);
    if (Position >= Bytes.size()) return 0;
    const std::size_t count = std::min({size, piece, Bytes.size() - Position});
    Bytes.copy(buffer, count, Position);
    Position += count;
    return count;
  }
};

// The Seconds of the records of reads of at most `block` records each, until at least `most`
// have come or a read gives none.
std::vector<int> TakeRecords(RecordFileReader& reader, int most, std::size_t block = 1) {
  std::vector<int> seconds;
  while (static_cast<int>(seconds.size()) < most) {
    const std::span<const unsigned char> bytes = reader.Read(block);
    if (bytes.empty()) break;
    EXPECT_EQ(bytes.size() % kHistoryRecordSize, 0u);
    EXPECT_LE(bytes.size(), block * kHistoryRecordSize);
    for (std::size_t at = 0; at < bytes.size(); at += kHistoryRecordSize) {
      seconds.push_back(DecodeHistoryRecord(bytes.data() + at).Seconds);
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
    for (const std::size_t block : {1, 2, 7, 5000}) {
      for (const std::size_t piece : {std::size_t{7}, std::size_t{SIZE_MAX}}) {
        SCOPED_TRACE(testing::Message()
                     << "capacity " << capacity << " block " << block << " piece " << piece);
        MemoryRecordBytes file;
        file.Bytes = RecordBytesOf(0, 10) + std::string(15, 'x');
        file.Pieces = {piece};
        RecordFileReader reader(file, RecordSource::File, capacity);
        EXPECT_EQ(TakeRecords(reader, 100, block), Range(0, 10));
        EXPECT_TRUE(reader.Read(5).empty());
      }
    }
  }
}

TEST(RecordFileReader, RecordsAppendedMeanwhileAreReadToo) {
  MemoryRecordBytes file;
  file.Bytes = RecordBytesOf(0, 4);
  RecordFileReader reader(file, RecordSource::File, 4);
  EXPECT_EQ(TakeRecords(reader, 4), Range(0, 4));
  file.Bytes += RecordBytesOf(4, 6);
  EXPECT_EQ(TakeRecords(reader, 100, 3), Range(4, 6));
}

TEST(RecordFileReader, FileShortenedMeanwhileFailsWithReadBeyondEnd) {
  for (const std::size_t cut :
       {0 * kHistoryRecordSize, 5 * kHistoryRecordSize, 5 * kHistoryRecordSize + 9}) {
    SCOPED_TRACE(cut);
    MemoryRecordBytes file;
    file.Bytes = RecordBytesOf(0, 8);
    RecordFileReader reader(file, RecordSource::File, 4);
    EXPECT_EQ(TakeRecords(reader, 4, 4), Range(0, 4));
    file.CutAfterSize = cut;
    // The read after the cut asks for the four records the size promised: the whole records
    // the file still delivers come, and the read after it fails.
    const int left = cut > 4 * kHistoryRecordSize ? 1 : 0;
    EXPECT_EQ(TakeRecords(reader, left, 4), Range(4, left));
    try {
      reader.Read(4);
      ADD_FAILURE() << "nothing raised";
    } catch (const EInOutError& error) {
      EXPECT_EQ(error.Code(), 100);
      EXPECT_EQ(error.Message(), "Read beyond end of file");
    }
  }
}

// A read that fails partway through a call: the whole records that came before it are given,
// and the failure comes at the next read, not instead of them.
TEST(RecordFileReader, AFailedReadGivesTheWholeRecordsBeforeItFirst) {
  struct Case {
    std::size_t failFrom;
    std::vector<int> before;
  };
  for (const Case& test : {
           Case{0, {}},                                    // the first read fails
           Case{kHistoryRecordSize / 2, {}},               // not one record whole
           Case{3 * kHistoryRecordSize, Range(0, 3)},      // three whole
           Case{3 * kHistoryRecordSize + 9, Range(0, 3)},  // three and part of one
       }) {
    SCOPED_TRACE(test.failFrom);
    MemoryRecordBytes file;
    file.Bytes = RecordBytesOf(0, 8);
    // Pieces of 9 bytes: several reads make each call's records.
    file.Pieces = {9};
    file.FailFrom = test.failFrom;
    RecordFileReader reader(file, RecordSource::File, 8);
    std::vector<int> seconds;
    try {
      for (;;) {
        const std::span<const unsigned char> bytes = reader.Read(8);
        if (bytes.empty()) break;
        for (std::size_t at = 0; at < bytes.size(); at += kHistoryRecordSize) {
          seconds.push_back(DecodeHistoryRecord(bytes.data() + at).Seconds);
        }
      }
      ADD_FAILURE() << "nothing raised";
    } catch (const EInOutError& error) {
      EXPECT_EQ(error.Code(), InOutCode::kAccessDenied);
    }
    EXPECT_EQ(seconds, test.before);
  }
}

TEST(RecordFileReader, FileShortenedBeforeItsSizeIsAskedEndsEarly) {
  MemoryRecordBytes file;
  file.Bytes = RecordBytesOf(0, 8);
  RecordFileReader reader(file, RecordSource::File, 4);
  EXPECT_EQ(TakeRecords(reader, 4), Range(0, 4));
  file.Bytes.resize(6 * kHistoryRecordSize + 8);
  EXPECT_EQ(TakeRecords(reader, 100), Range(4, 2));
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
        MemoryRecordBytes stream;
        stream.Bytes = RecordBytesOf(0, 10) + std::string(trailing, 'x');
        stream.Pieces = pieces;
        stream.HasSize = false;
        RecordFileReader reader(stream, RecordSource::Stream, capacity);
        EXPECT_EQ(TakeRecords(reader, 100, 2), Range(0, 10));
        EXPECT_TRUE(reader.Read(2).empty());
        EXPECT_EQ(stream.Position, stream.Bytes.size());
      }
    }
  }
}

TEST(RecordFileReader, StreamReadsNoFurtherOnceARecordIsWhole) {
  // A record that has arrived is given at once: the reader does not wait for more to fill its
  // buffer, and each Read is one read, the start of a record it cut kept for the next.
  MemoryRecordBytes stream;
  stream.Bytes = RecordBytesOf(0, 3);
  stream.Pieces = {20, 12, 16};
  stream.HasSize = false;
  RecordFileReader reader(stream, RecordSource::Stream, 4096);
  EXPECT_EQ(TakeRecords(reader, 1, 4), Range(0, 1));
  EXPECT_EQ(stream.Reads, 1u);
  EXPECT_EQ(TakeRecords(reader, 1, 4), Range(1, 1));
  EXPECT_EQ(stream.Reads, 2u);
  EXPECT_EQ(TakeRecords(reader, 5, 4), Range(2, 1));
  EXPECT_TRUE(reader.Read(4).empty());
}

TEST(RecordFileReader, ARecordFileThroughTheFileLayer) {
  // The file's size is asked again through the file layer once the records read are used up,
  // so records appended meanwhile come too; the bytes of a record begun are left.
  const TemporaryDirectory directory("korreader");
  const std::string path = (directory.Path() / "appended.fxh").string();
  auto append = [&](const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
  };
  append(RecordBytesOf(0, 4));
  const FileHandle handle = OpenInputFile(path, FileUse::RecordInput);
  RecordFileBytes file(handle);
  RecordFileReader reader(file, RecordSource::File, 4);
  EXPECT_EQ(TakeRecords(reader, 4), Range(0, 4));
  append(RecordBytesOf(4, 6) + std::string(9, 'x'));
  EXPECT_EQ(TakeRecords(reader, 100, 3), Range(4, 6));
  EXPECT_TRUE(reader.Read(3).empty());
  CloseFile(handle);
}

}  // namespace

}  // namespace kor
