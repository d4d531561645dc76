// WriteWholePieces: how a block of records or lines is cut into the pieces that one write each
// carries to a pipe, and where the pieces stop when a write stops early.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OutputFile.h"

namespace kor {

namespace {

std::size_t WholeRecords(const char* /*data*/, std::size_t stored) { return stored - stored % 16; }

std::size_t WholeLines(const char* data, std::size_t stored) {
  while (stored > 0 && data[stored - 1] != '\n') --stored;
  return stored;
}

std::string Repeat(const std::string& text, std::size_t count) {
  std::string all;
  for (std::size_t i = 0; i < count; ++i) all += text;
  return all;
}

// A stand-in for one write: records each piece, and stores nothing from the write numbered
// `FailingWrite` (from 1) on, which fails with code 109 as a pipe without a reader does.
struct Recorder {
  std::vector<std::string> Pieces;
  std::size_t FailingWrite = 0;
};
Recorder recorder;

WriteOutcome RecordPiece(FileHandle /*file*/, const char* data, std::size_t size) {
  recorder.Pieces.emplace_back(data, size);
  if (recorder.Pieces.size() == recorder.FailingWrite) return {0, 109};
  return {size, 0};
}

const std::string kLine = "18/08/2009 14:05:09 8712 8715\r\n";  // 31 bytes
const std::string kShortLine = "0//0 00:00:00 0 0\r\n";         // 19 bytes

struct PiecesCase {
  const char* What;
  std::string Data;
  std::size_t Limit;
  WholeUnitsFunction Units;
  std::size_t FailingWrite;
  std::vector<std::size_t> PieceSizes;
  std::size_t Stored;
  int Code;
};

TEST(WriteWholePieces, APipeGetsPiecesOfWholeUnitsNoLongerThanItsLimit) {
  const std::string records(std::size_t{16} * 600, 'r');
  const std::string lines = Repeat(kLine, 10);
  const std::string mixed = Repeat(kLine + kShortLine + kShortLine, 3);  // 69-byte groups
  const std::string longer = kLine + std::string(200, 'x') + "\r\n" + kLine;
  const auto R = WholeRecords;
  const auto L = WholeLines;
  // What, data, limit, units, failing write; piece sizes, bytes stored, code.
  const PiecesCase cases[] = {
      {"not a pipe: one write", records, 0, R, 0, {9600}, 9600, 0},
      {"records in pieces of the limit", records, 4096, R, 0, {4096, 4096, 1408}, 9600, 0},
      {"a limit inside a record", records, 4090, R, 0, {4080, 4080, 1440}, 9600, 0},
      {"each piece ends with a line", lines, 100, L, 0, {93, 93, 93, 31}, 310, 0},
      {"lines of two lengths", mixed, 60, L, 0, {50, 50, 38, 50, 19}, 207, 0},
      {"a block within the limit goes whole", Repeat(kLine, 3), 4096, L, 0, {93}, 93, 0},
      {"a line longer than the limit goes alone", longer, 64, L, 0, {31, 202, 31}, 264, 0},
      {"a failing piece stops the rest", records, 4096, R, 2, {4096, 4096}, 4096, 109},
      {"the lines before the failing piece", lines, 100, L, 3, {93, 93, 93}, 186, 109},
  };
  for (const PiecesCase& c : cases) {
    SCOPED_TRACE(c.What);
    recorder = Recorder{{}, c.FailingWrite};
    const WriteOutcome outcome =
        WriteWholePieces(RecordPiece, kNoFile, c.Data.data(), c.Data.size(), c.Limit, c.Units);
    std::vector<std::size_t> sizes;
    std::string joined;
    for (const std::string& piece : recorder.Pieces) {
      sizes.push_back(piece.size());
      joined += piece;
    }
    EXPECT_EQ(sizes, c.PieceSizes);
    // The pieces are the block in order, and each one is whole units.
    EXPECT_EQ(joined, c.Data.substr(0, joined.size()));
    for (const std::string& piece : recorder.Pieces) {
      EXPECT_EQ(c.Units(piece.data(), piece.size()), piece.size()) << piece;
    }
    EXPECT_EQ(outcome.Stored, c.Stored);
    EXPECT_EQ(outcome.Code, c.Code);
  }
}

}  // namespace

}  // namespace kor
