#include "HistoryTextBlockReader.h"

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

// A text in memory, handed over at most `Piece` bytes a read; with `ChangedAtEnd`, its end
// check raises 32, as that of a file that another process changed.
struct PiecewiseText final : TextBytes {
  std::string Text;
  std::size_t Piece = SIZE_MAX;
  bool ChangedAtEnd = false;
  std::size_t Position = 0;
  int EndChecks = 0;

  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t count = std::min({size, Piece, Text.size() - Position});
    Text.copy(buffer, count, Position);
    Position += count;
    return count;
  }
  void CheckEnd() override {
    ++EndChecks;
    if (ChangedAtEnd) RaiseInOutError(InOutCode::kSharingViolation);
  }
};

// `count` lines whose Value1 counts up from 0.
std::string LinesOf(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "18/08/2009 14:05:09 " + std::to_string(i) + " 8715\r\n";
  return text;
}

struct TextBlockCase {
  const char* Name;
  std::string Text;
  std::size_t Piece;
  std::size_t Room;
  bool ChangedAtEnd;
  std::vector<std::size_t> Sizes;  // the records of each Read until one gives none or raises
  std::string Failure;             // the message that then ends the reading; empty for none
  std::uint64_t Line;              // the failing line, for a failing line
};

class HistoryTextBlockReaderCase : public ::testing::TestWithParam<TextBlockCase> {};

TEST_P(HistoryTextBlockReaderCase, FillsEveryRoomAndRaisesAfterTheRecordsBeforeAFailure) {
  const TextBlockCase& c = GetParam();
  PiecewiseText text;
  text.Text = c.Text;
  text.Piece = c.Piece;
  text.ChangedAtEnd = c.ChangedAtEnd;
  HistoryTextBlockReader reader(text);
  std::vector<FileRecord> room(c.Room);
  std::vector<std::size_t> sizes;
  std::vector<int> values;
  std::string failure;
  std::uint64_t line = 0;
  try {
    for (std::size_t count = reader.Read(room); count != 0; count = reader.Read(room)) {
      sizes.push_back(count);
      for (std::size_t i = 0; i < count; ++i) {
        values.push_back(DecodeHistoryRecord(room[i].Bytes).Value1);
      }
    }
    EXPECT_EQ(text.EndChecks, 1);
  } catch (const EConvertError& error) {
    failure = error.Message();
    line = error.Line().value_or(0);
    EXPECT_THROW(reader.Read(room), EConvertError);
  } catch (const EInOutError& error) {
    failure = error.Message();
    EXPECT_THROW(reader.Read(room), EInOutError);
  }
  EXPECT_EQ(sizes, c.Sizes);
  EXPECT_EQ(failure, c.Failure);
  EXPECT_EQ(line, c.Line);
  std::vector<int> expected(values.size());
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<int>(i);
  EXPECT_EQ(values, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryTextBlockReaderCase,
    ::testing::Values(
        TextBlockCase{"Empty", "", SIZE_MAX, 4, false, {}, "", 0},
        TextBlockCase{"FullRoomsThenShort", LinesOf(10), SIZE_MAX, 4, false, {4, 4, 2}, "", 0},
        TextBlockCase{"ReadsOfSevenBytes", LinesOf(10), 7, 3, false, {3, 3, 3, 1}, "", 0},
        // More records than one block of the parser and than one read of the text.
        TextBlockCase{"ManyReads", LinesOf(30000), SIZE_MAX, 25000, false, {25000, 5000}, "", 0},
        TextBlockCase{"LastLineWithoutLineEnd",
                      LinesOf(4) + "18/08/2009 14:05:09 4 1",
                      5,
                      4,
                      false,
                      {4, 1},
                      "",
                      0},
        TextBlockCase{
            "CtrlZEndsTheText", LinesOf(5) + "\x1Anot a line\n", SIZE_MAX, 4, false, {4, 1}, "", 0},
        // The failing sixth line: the five records before it come first, in a short room.
        TextBlockCase{"FailingLineInsideARoom",
                      LinesOf(5) + "18/08/2009 14:05:09 1.5 2\n" + LinesOf(3),
                      SIZE_MAX,
                      4,
                      false,
                      {4, 1},
                      "'1.5' is not a valid integer value",
                      6},
        TextBlockCase{"FailingLineAtARoomsStart",
                      LinesOf(4) + "18/08/2009 14:05:09 x 1\n",
                      9,
                      4,
                      false,
                      {4},
                      "'x' is not a valid integer value",
                      5},
        // A changed file: its last line does not count, the lines before it do.
        TextBlockCase{"ChangedFile",
                      LinesOf(5) + "18/08/2009 14:05:09 5 1",
                      SIZE_MAX,
                      4,
                      true,
                      {4, 1},
                      "I/O error 32",
                      0}),
    [](const auto& test) { return std::string(test.param.Name); });

TEST(HistoryTextBlockReader, RefusesAnEmptyOrAnAbsurdRoom) {
  PiecewiseText text;
  HistoryTextBlockReader reader(text);
  std::vector<FileRecord> none;
  EXPECT_THROW(reader.Read(none), std::invalid_argument);
  const std::span<FileRecord> absurd(none.data(), kMostRecordsPerRead + 1);
  EXPECT_THROW(reader.Read(absurd), std::invalid_argument);
}

}  // namespace

}  // namespace kor
