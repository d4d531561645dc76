// iter_asc and iter_fxh: a history text or a record file as arrays of RECORD_DTYPE of a given
// number of records each (the last one shorter), read block by block through the library's
// block readers (HistoryTextBlockReader, RecordBlockReader), without the interpreter lock while
// a block is read, so that a file larger than memory is read in memory of one block.
#pragma once

#include <pybind11/pybind11.h>

namespace kor::python {

// Defines the iterator class in `module`, under a private name.
void DefineRecordBlocks(pybind11::module_& module);

// The blocks of a history text: `source` is the text in memory (a buffer, as read_asc takes it),
// a history text file's name or a binary file object. A failing line raises ConvertError once
// every record before it was handed back in blocks, the last of them short.
pybind11::object HistoryTextBlocks(const pybind11::handle& source,
                                   const pybind11::handle& recordsPerBlock);

// The blocks of a record file: `source` is a record file's name or a binary file object.
pybind11::object RecordFileBlocks(const pybind11::handle& source,
                                  const pybind11::handle& recordsPerBlock);

}  // namespace kor::python
