// read_fxh and write_fxh: record files as arrays of RECORD_DTYPE, through the library's record
// files (RecordFiles.h), without the interpreter lock while the file is read or written.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

namespace kor::python {

// The whole records of the record file `path` (1 to 15 trailing bytes dropped, as kordump
// drops them).
pybind11::array ReadRecordFile(const pybind11::handle& path);

// Creates or empties the record file `path` and writes the records of `records`, an array of
// RECORD_DTYPE (contiguous or strided), as its bytes. A write that fails keeps only whole
// records.
void WriteRecordFile(const pybind11::handle& path, const pybind11::handle& records);

}  // namespace kor::python
