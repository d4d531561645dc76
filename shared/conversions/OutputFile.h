// Appending to an output file that must never keep a partial unit (a record or a line), and
// writing whole units to a pipe or a FIFO, whose reader must never see a partial one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "Platform.h"

namespace kor {

// How many of the first `stored` bytes of `data` form whole units.
using WholeUnitsFunction = std::size_t (*)(const char* data, std::size_t stored);

// The units of the two outputs: whole 16-byte records (korpack's), and complete lines, up to
// the last line feed (kordump's).
std::size_t WholeRecords(const char* data, std::size_t stored);
std::size_t WholeLines(const char* data, std::size_t stored);

// One write of `size` bytes of `data` to `file`: WriteToFile, or a stand-in for another output.
using WriteFunction =
    std::function<WriteOutcome(FileHandle file, const char* data, std::size_t size)>;

// Writes `size` bytes of `data`, all of them whole units, through `write`: in one write when
// `pieceLimit` is 0, otherwise in pieces of whole units of at most `pieceLimit` bytes each (a
// piece is longer only where one unit is), which a pipe delivers whole or not at all. Stops at
// the first write that stops early; the outcome counts the bytes that all writes stored.
WriteOutcome WriteWholePieces(const WriteFunction& write, FileHandle file, const char* data,
                              std::size_t size, std::size_t pieceLimit,
                              WholeUnitsFunction wholeUnits);

// Writes `size` bytes of `data` at the end of `file`, which holds `fileSize` bytes, and adds
// what it keeps to `fileSize`; in pieces of at most `pieceLimit` bytes as WriteWholePieces
// does, where `file` is a pipe or a FIFO (PipeWriteLimit). When the write stops early, the file
// is cut back to its last whole unit; the outcome then says how many bytes of `data` the file
// keeps and why it stopped. `stop` is handed to every write (Platform.h, WriteToFile).
WriteOutcome AppendWholeUnits(FileHandle file, std::uint64_t& fileSize, const char* data,
                              std::size_t size, WholeUnitsFunction wholeUnits,
                              std::size_t pieceLimit = 0, StopCheck* stop = nullptr);

}  // namespace kor
