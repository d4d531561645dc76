// Several files read one after another into the columns of one frame: what a partition of
// korpack.dask holds. The records go straight from each file's reader into the columns, the
// moments as counts of seconds and the two values side by side, so that a partition takes
// no more fresh memory than its columns, whatever the count of its files.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>

namespace kor::python {

// Reads each file of `files` (paths, in order), as history texts where `kind` is "asc" and as
// record files where it is "fxh", by the rules of read_asc and read_fxh. Gives the tuple
// (moments, values, counts): the records' moments as datetime64[s] (to_datetime64's), their
// Value1 and Value2 as an int32 array of shape (records, 2), and the count of each file's
// records. The first failure raises ConvertError or OSError with .filename the file's entry of
// `files`, and nothing of the other files is given. `expectedBytes` is what the caller knows of
// the files' sizes, in all (0 where it knows nothing): room for their records is taken once.
pybind11::tuple ReadFrameColumns(const std::string& kind, const pybind11::sequence& files,
                                 std::uint64_t expectedBytes);

}  // namespace kor::python
