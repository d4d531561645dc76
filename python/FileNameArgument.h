// A file name passed from Python (a str, bytes or an os.PathLike object) as the bytes the file
// layer opens: encoded as the interpreter encodes names for the system (os.fsencode). A name
// holding a NUL byte raises ValueError, as Python's own open does: the system would open the
// name cut at it, another file.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

namespace kor::python {

std::string FileNameArgument(const pybind11::handle& path);

}  // namespace kor::python
