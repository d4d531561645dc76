/*
 * Turns a Python path argument into the bytes a file is opened by, refusing names holding NUL.
 */
#include "FileNameArgument.h"

namespace kor::python {

namespace py = pybind11;

std::string FileNameArgument(const py::handle& path) {
  const py::bytes encoded = py::module_::import("os").attr("fsencode")(path);
  std::string name = encoded;
  if (name.find('\0') != std::string::npos) throw py::value_error("embedded null byte");
  return name;
}

}  // namespace kor::python
