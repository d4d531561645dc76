// Reading an open history text file through a HistoryTextParser, as korpack reads its input;
// shared by korpack's conversion and the Python module. Not installed.
#pragma once

#include <functional>
#include <span>

#include "HistoryTextParser.h"
#include "Platform.h"
#include "Structs.h"

namespace kor {

// What is done with each block of records as the reader converts it: in the host's layout, or
// in the record file's as korpack writes them.
using TakeRecords = std::function<void(std::span<const HistoryRecord>)>;
using TakeFileRecords = std::function<void(std::span<const FileRecord>)>;

// A reader whose bytes stand in `textRoom` and whose blocks in `recordRoom`, both lent by the
// caller for the reader's whole life and both written before they are read: what they held
// before counts for nothing, so that one run's conversions can take turns in the same room.
// A room too small for the reader's least (2 bytes, 1 record) is replaced by its own.
HistoryTextParser HistoryTextParserInRoom(std::span<char> textRoom,
                                          std::span<FileRecord> recordRoom);

// A reader for the file that `atOpen` describes, with buffers no larger than it needs: a
// regular file's text is read in a buffer of its size and room for a line more (at most
// kTextReadSize, 256 KiB), and its blocks hold no more records than half that buffer's bytes
// (a record's line takes far more than two); a stream's are the full sizes. A small file thus takes
// small buffers, which the allocator keeps for the next where a large one would be given back to
// the system after each file.
HistoryTextParser HistoryTextParserFor(const FileVersion& atOpen);

// Reads `input` into `reader` until the end of the data or a Ctrl-Z and hands every block of
// records to `take` as soon as it is converted: the records of one read are all taken before
// the input is read again, since a read of a pipe or a terminal may wait. A stop is looked at
// before and after each read and after each block taken (RunStopped). A regular file whose
// version is no longer `atOpen` once its end is reached (another process changed it while it
// was read) raises EInOutError 32 before the line that the end closes counts: its records would
// be of neither its old nor its new text. A failing line raises its EConvertError after the
// records of the lines before it were taken. `stop` is the caller's stop check, handed to
// every read; null looks at the program's stop requests.
void ReadHistoryTextFile(FileHandle input, const FileVersion& atOpen, HistoryTextParser& reader,
                         const TakeRecords& take, StopCheck* stop = nullptr);
void ReadHistoryTextFile(FileHandle input, const FileVersion& atOpen, HistoryTextParser& reader,
                         const TakeFileRecords& take, StopCheck* stop = nullptr);

}  // namespace kor
