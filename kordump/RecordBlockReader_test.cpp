#include "RecordBlockReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "ConverterErrors.h"
#include "HistoryRecordBytes.h"

namespace kor {

namespace {

// `count` records whose Seconds count up from 0, as a record file's bytes.
std::string RecordFileBytesOf(int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    unsigned char record[kHistoryRecordSize];
    EncodeHistoryRecord(HistoryRecord{20090818, i, i, -i}, record);
    bytes.append(reinterpret_cast<const char*>(record), sizeof record);
  }
  return bytes;
}

// Record bytes in memory, handed over at most `Piece` bytes a read; a size `Missing` bytes
// larger than what they hold, as that of a file shortened while it is read.
struct PiecewiseBytes final : RecordBytes {
  std::string Bytes;
  std::size_t Piece = SIZE_MAX;
  std::size_t Missing = 0;
  std::size_t Position = 0;

  std::uint64_t Size() override { return Bytes.size() + Missing; }
  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t count = std::min({size, Piece, Bytes.size() - Position});
    Bytes.copy(buffer, count, Position);
    Position += count;
    return count;
  }
};

// The sizes of the blocks that reading with rooms of `room` records gave, and the code of
// the failure that ended them (0 for none).
struct Blocks {
  std::vector<std::size_t> Sizes;
  std::vector<int> Seconds;
  int Failure = 0;
};

Blocks ReadAll(RecordBlockReader& reader, std::size_t room) {
  Blocks blocks;
  std::vector<FileRecord> records(room);
  try {
    for (std::size_t count = reader.Read(records); count != 0; count = reader.Read(records)) {
      blocks.Sizes.push_back(count);
      for (std::size_t i = 0; i < count; ++i) {
        blocks.Seconds.push_back(DecodeHistoryRecord(records[i].Bytes).Seconds);
      }
    }
  } catch (const EInOutError& error) {
    blocks.Failure = error.Code();
    // Every later read raises it again.
    EXPECT_THROW(reader.Read(records), EInOutError);
  }
  return blocks;
}

struct BlockCase {
  const char* Name;
  int Records;
  std::size_t Trailing;  // bytes of a record cut short at the end
  std::size_t Piece;     // bytes a read of the source gives at most
  RecordSource Source;
  std::size_t Room;
  std::size_t Missing;
  std::vector<std::size_t> Sizes;
  int Failure;
};

class RecordBlockReaderCase : public ::testing::TestWithParam<BlockCase> {};

TEST_P(RecordBlockReaderCase, FillsEveryRoomUntilTheEndOrAFailure) {
  const BlockCase& c = GetParam();
  PiecewiseBytes bytes;
  bytes.Bytes = RecordFileBytesOf(c.Records) + std::string(c.Trailing, '\x7f');
  bytes.Piece = c.Piece;
  bytes.Missing = c.Missing;
  RecordBlockReader reader(bytes, c.Source);
  const Blocks blocks = ReadAll(reader, c.Room);
  EXPECT_EQ(blocks.Sizes, c.Sizes);
  EXPECT_EQ(blocks.Failure, c.Failure);
  std::vector<int> expected(blocks.Seconds.size());
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<int>(i);
  EXPECT_EQ(blocks.Seconds, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordBlockReaderCase,
    ::testing::Values(
        BlockCase{"Empty", 0, 0, SIZE_MAX, RecordSource::File, 4, 0, {}, 0},
        BlockCase{"FullBlocksThenShort", 10, 0, SIZE_MAX, RecordSource::File, 4, 0, {4, 4, 2}, 0},
        BlockCase{"TrailingBytesDropped", 8, 15, SIZE_MAX, RecordSource::File, 4, 0, {4, 4}, 0},
        // A stream that gives 5 bytes a read still fills every room.
        BlockCase{"StreamInSmallPieces", 10, 7, 5, RecordSource::Stream, 3, 0, {3, 3, 3, 1}, 0},
        BlockCase{
            "LargerThanOneFileRead", 70000, 0, SIZE_MAX, RecordSource::File, 100000, 0, {70000}, 0},
        // A file shortened while it is read: the records it still gave come first.
        BlockCase{"ShortenedInsideARoom", 10, 0, 16, RecordSource::File, 4, 64, {4, 4, 2}, 100},
        BlockCase{"ShortenedBeforeAnyRecord", 0, 0, 16, RecordSource::File, 4, 16, {}, 100}),
    [](const auto& test) { return std::string(test.param.Name); });

TEST(RecordBlockReader, RefusesAnEmptyOrAnAbsurdRoom) {
  PiecewiseBytes bytes;
  RecordBlockReader reader(bytes, RecordSource::File);
  std::vector<FileRecord> none;
  EXPECT_THROW(reader.Read(none), std::invalid_argument);
  std::span<FileRecord> absurd(none.data(), kMostRecordsPerBlockRead + 1);
  EXPECT_THROW(reader.Read(absurd), std::invalid_argument);
}

}  // namespace

}  // namespace kor
