#include "PythonErrors.h"

namespace kor::python {

namespace py = pybind11;

namespace {

// The class korpack.ConvertError, made once when the module is imported and kept for the
// life of the interpreter, as every module keeps its exception classes.
PyObject* convertErrorClass = nullptr;

py::object OptionalToPython(const std::optional<std::uint64_t>& value) {
  return value ? py::object(py::int_(*value)) : py::object(py::none());
}

// The file's name as the caller gave it, or as the library named it; None for neither.
py::object FileNameOf(const ConverterError& error, const py::handle& path) {
  if (!path.is_none()) return py::reinterpret_borrow<py::object>(path);
  if (!error.File()) return py::none();
  PyObject* name = PyUnicode_DecodeFSDefaultAndSize(error.File()->data(),
                                                    static_cast<Py_ssize_t>(error.File()->size()));
  if (name == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(name);
}

}  // namespace

void DefineConvertError(py::module_& module) {
  py::dict attributes;
  attributes["line"] = py::none();
  attributes["field"] = py::none();
  attributes["record"] = py::none();
  attributes["filename"] = py::none();
  convertErrorClass = PyErr_NewExceptionWithDoc(
      "korpack.ConvertError",
      "A history line or record that the conversions refuse. The text is the programs' "
      "message; .line is the 1-based number of the failing line of a text and .field the name "
      "of its failing field; .record is the 0-based index of a refused record; .filename is the "
      "name of the file, as it was given. Each is None where it does not apply.",
      PyExc_ValueError, attributes.ptr());
  if (convertErrorClass == nullptr) throw py::error_already_set();
  module.add_object("ConvertError", py::handle(convertErrorClass).inc_ref());
}

py::str TextToStr(const std::string& text) {
  PyObject* str =
      PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "backslashreplace");
  if (str == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(str);
}

void ThrowConvertError(const EConvertError& error, const std::string& text,
                       const py::handle& path) {
  py::object instance = py::handle(convertErrorClass)(TextToStr(text));
  instance.attr("line") = OptionalToPython(error.Line());
  instance.attr("field") = error.Field()
                               ? py::object(py::str(std::string(HistoryFieldName(*error.Field()))))
                               : py::object(py::none());
  instance.attr("record") = OptionalToPython(error.Record());
  const py::object name = FileNameOf(error, path);
  instance.attr("filename") = name;
  if (!name.is_none()) {
    // The message stays the programs' own; the note says where, as a traceback shows it.
    std::string where = "file " + py::repr(name).cast<std::string>();
    if (error.Line()) where += ", line " + std::to_string(*error.Line());
    if (error.Field()) where += ", field " + std::string(HistoryFieldName(*error.Field()));
    instance.attr("add_note")(where);
  }
  PyErr_SetObject(convertErrorClass, instance.ptr());
  throw py::error_already_set();
}

void ThrowFileError(const EInOutError& error, const py::handle& path) {
  // Made from the message alone and given its code afterwards: OSError(code, message) would
  // pick a subclass by taking the code for the system's errno.
  const py::str message = TextToStr(error.Message());
  py::object instance = py::handle(PyExc_OSError)(message);
  instance.attr("errno") = py::int_(error.Code());
  instance.attr("strerror") = message;
  instance.attr("filename") = FileNameOf(error, path);
  instance.attr("args") = py::make_tuple(error.Code(), message);
  PyErr_SetObject(PyExc_OSError, instance.ptr());
  throw py::error_already_set();
}

}  // namespace kor::python
