#include "OutputFile.h"

#include <algorithm>

#include "ConverterErrors.h"
#include "Structs.h"

namespace kor {

namespace {

// The whole units at the start of `data` (`size` bytes) that make up one piece: as many as fit
// in `limit` bytes, or, where the first unit is longer, that unit alone.
std::size_t NextPiece(const char* data, std::size_t size, std::size_t limit,
                      WholeUnitsFunction wholeUnits) {
  const std::size_t fitting = wholeUnits(data, std::min(size, limit));
  if (fitting != 0) return fitting;
  // The end of the first unit lies beyond `limit`: found by doubling the reach, then halving
  // the distance between a reach that holds no whole unit and one that does.
  std::size_t without = std::min(size, limit);
  std::size_t with = without;
  while (wholeUnits(data, with) == 0) {
    // Bytes that end in no whole unit go as they stand.
    if (with == size) return size;
    without = with;
    with = std::min(size, with * 2);
  }
  while (with - without > 1) {
    const std::size_t middle = without + (with - without) / 2;
    (wholeUnits(data, middle) == 0 ? without : with) = middle;
  }
  return with;
}

}  // namespace

std::size_t WholeRecords(const char* /*data*/, std::size_t stored) {
  return stored - stored % kHistoryRecordSize;
}

std::size_t WholeLines(const char* data, std::size_t stored) {
  std::size_t end = stored;
  while (end > 0 && data[end - 1] != '\n') --end;
  return end;
}

WriteOutcome WriteWholePieces(const WriteFunction& write, FileHandle file, const char* data,
                              std::size_t size, std::size_t pieceLimit,
                              WholeUnitsFunction wholeUnits) {
  if (pieceLimit == 0) return write(file, data, size);
  WriteOutcome outcome;
  while (outcome.Stored < size) {
    const std::size_t piece =
        NextPiece(data + outcome.Stored, size - outcome.Stored, pieceLimit, wholeUnits);
    const WriteOutcome written = write(file, data + outcome.Stored, piece);
    outcome.Stored += written.Stored;
    if (written.Code != 0) {
      outcome.Code = written.Code;
      break;
    }
  }
  return outcome;
}

WriteOutcome AppendWholeUnits(FileHandle file, std::uint64_t& fileSize, const char* data,
                              std::size_t size, WholeUnitsFunction wholeUnits,
                              std::size_t pieceLimit, StopCheck* stop) {
  const auto write = [stop](FileHandle to, const char* bytes, std::size_t count) {
    return WriteToFile(to, bytes, count, stop);
  };
  WriteOutcome outcome = WriteWholePieces(write, file, data, size, pieceLimit, wholeUnits);
  if (outcome.Code != 0) {
    const std::size_t kept = wholeUnits(data, outcome.Stored);
    // A pipe cannot be cut back; its pieces went whole or not at all.
    if (kept != outcome.Stored && pieceLimit == 0) {
      try {
        CutFileTo(file, fileSize + kept);
      } catch (const EInOutError&) {
        // The write's own failure is the one reported.
      }
    }
    outcome.Stored = kept;
  }
  fileSize += outcome.Stored;
  return outcome;
}

}  // namespace kor
