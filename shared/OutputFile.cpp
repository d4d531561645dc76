#include "OutputFile.h"

#include <algorithm>

#include "ConverterErrors.h"

namespace kor {

namespace {

// The whole units at the start of `data` (`size` bytes) that make up one piece: as many as fit
// in `limit` bytes, or, where the first unit is longer, the fewest that hold it.
std::size_t NextPiece(const char* data, std::size_t size, std::size_t limit,
                      WholeUnitsFunction wholeUnits) {
  std::size_t reach = std::min(size, limit);
  std::size_t piece = wholeUnits(data, reach);
  while (piece == 0 && reach < size) {
    reach = std::min(size, reach * 2);
    piece = wholeUnits(data, reach);
  }
  // Bytes that end in no whole unit go as they stand.
  return piece == 0 ? size : piece;
}

}  // namespace

WriteOutcome WriteWholePieces(WriteFunction write, FileHandle file, const char* data,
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
                              std::size_t pieceLimit) {
  WriteOutcome outcome = WriteWholePieces(WriteToFile, file, data, size, pieceLimit, wholeUnits);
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
