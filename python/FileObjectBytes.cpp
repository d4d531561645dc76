/*
 * Wraps a caller's binary file object as the byte source that the library readers pull from. The
 * constructor checks the object once, with the lock held, and keeps its readinto and read. Each
 * Read takes the lock, then either lets readinto fill a view of the reader's buffer or copies what
 * read gives, and checks the result. A Python error on either path is kept in failure_ and thrown
 * as FileObjectFailed or RunStopped, which ReadUnlocked catches once the lock is back so that
 * RaiseFailure can raise the kept error again.
 */
#include "FileObjectBytes.h"

#include <cstring>
#include <string>

#include "HeldBuffer.h"
#include "RunStopped.h"

namespace kor::python {

namespace py = pybind11;

namespace {

std::string TypeName(const py::handle& object) {
  return py::str(py::type::handle_of(object).attr("__name__")).cast<std::string>();
}

[[noreturn]] void RaiseNoData() {
  // A non-blocking file without data ready: the conversions need every byte in order.
  PyErr_SetString(PyExc_BlockingIOError,
                  "the file object has no data ready (it is non-blocking); korpack reads "
                  "blocking file objects only");
  throw py::error_already_set();
}

}  // namespace

// Order matters here. str and bytes are names before anything else, and an os.PathLike such as
// pathlib.Path is a name even if it also has read. io.BytesIO has readinto and counts as a file
// object.
bool IsFileObject(const py::handle& source) {
  if (PyUnicode_Check(source.ptr()) || PyBytes_Check(source.ptr())) return false;
  if (py::hasattr(source, "__fspath__")) return false;
  return py::hasattr(source, "readinto") || py::hasattr(source, "read");
}

FileObjectBytes::FileObjectBytes(const py::handle& file)
    : file_(py::reinterpret_borrow<py::object>(file)) {
  const py::object textBase = py::module_::import("io").attr("TextIOBase");
  // Checked first, so that io.StringIO or a file opened with "r" is refused here, even though it
  // has read, and not at its first read.
  if (py::isinstance(file_, textBase)) {
    throw py::type_error("the file object " + TypeName(file_) +
                         " is in text mode: open the file in binary mode (\"rb\"); korpack "
                         "reads the bytes as the programs do");
  }
  readinto_ = py::getattr(file_, "readinto", py::none());
  read_ = py::getattr(file_, "read", py::none());
  if (readinto_.is_none() && read_.is_none()) {
    throw py::type_error("the file object " + TypeName(file_) + " has neither readinto nor read");
  }
}

FileObjectBytes::~FileObjectBytes() { Py_XDECREF(failure_); }

std::size_t FileObjectBytes::Read(char* buffer, std::size_t size) {
  const py::gil_scoped_acquire locked;
  // A failure is kept: once the object has raised, every later read fails at once without calling
  // the object again.
  if (failure_ != nullptr) throw FileObjectFailed{};
  try {
    return readinto_.is_none() ? ReadCopy(buffer, size) : ReadInto(buffer, size);
  } catch (py::error_already_set& error) {
    // The error gets a reference of its own, released by the destructor, because the caught
    // exception is gone once this handler ends.
    failure_ = error.value().inc_ref().ptr();
    // KeyboardInterrupt, SystemExit: not a failure of the reading but the program's end.
    if (!error.matches(PyExc_Exception)) throw RunStopped{};
    throw FileObjectFailed{};
  }
}

std::size_t FileObjectBytes::ReadInto(char* buffer, std::size_t size) {
  // A writable view straight onto the reader's buffer, so that readinto fills it without a copy.
  PyObject* memory = PyMemoryView_FromMemory(buffer, static_cast<Py_ssize_t>(size), PyBUF_WRITE);
  if (memory == nullptr) throw py::error_already_set();
  const auto view = py::reinterpret_steal<py::object>(memory);
  py::object result;
  try {
    result = readinto_(view);
  } catch (py::error_already_set&) {
    // The view goes first, so that the object's error is the one raised.
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* trace = nullptr;
    // PyErr_Fetch clears the pending error so that release can run. PyErr_Restore puts the error
    // back and drops any error that release set.
    PyErr_Fetch(&type, &value, &trace);
    PyObject* released = PyObject_CallMethod(view.ptr(), "release", nullptr);
    Py_XDECREF(released);
    PyErr_Restore(type, value, trace);
    throw;
  }
  // The object may not keep the reader's buffer past the call.
  view.attr("release")();
  if (result.is_none()) RaiseNoData();
  if (!py::isinstance<py::int_>(result)) {
    throw py::type_error("the file object's readinto gave " + TypeName(result) +
                         ", not the number of bytes it stored");
  }
  const auto count = result.cast<long long>();
  // Only 0 to size passes: for a 4-byte buffer, a count of 5 or -1 raises ValueError. A count of 0
  // is the end of the data.
  if (count < 0 || static_cast<unsigned long long>(count) > size) {
    throw py::value_error("the file object's readinto gave " + std::to_string(count) +
                          " for a buffer of " + std::to_string(size) + " bytes");
  }
  return static_cast<std::size_t>(count);
}

std::size_t FileObjectBytes::ReadCopy(char* buffer, std::size_t size) {
  // The object is asked for at most size bytes. An empty result gives 0, the end of the data.
  const py::object result = read_(size);
  if (result.is_none()) RaiseNoData();
  if (PyUnicode_Check(result.ptr())) {
    throw py::type_error("the file object " + TypeName(file_) +
                         " gives str: open the file in binary mode (\"rb\")");
  }
  if (PyObject_CheckBuffer(result.ptr()) == 0) {
    throw py::type_error("the file object's read gave " + TypeName(result) + ", not bytes");
  }
  const HeldBuffer bytes(result);
  if (bytes.Bytes().size() > size) {
    throw py::value_error("the file object's read gave " + std::to_string(bytes.Bytes().size()) +
                          " bytes where " + std::to_string(size) + " were asked for");
  }
  std::memcpy(buffer, bytes.Bytes().data(), bytes.Bytes().size());
  return bytes.Bytes().size();
}

void FileObjectBytes::RaiseFailure() const {
  // Raises the kept instance under its own type. failure_ keeps its own reference, so the error
  // can be raised again later.
  PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(failure_)), failure_);
  throw py::error_already_set();
}

py::object FileObjectBytes::FileName() const {
  py::object name = py::getattr(file_, "name", py::none());
  // A file opened on a descriptor has an int name, which gives None, as an object with no name
  // does.
  if (PyUnicode_Check(name.ptr()) || PyBytes_Check(name.ptr())) return name;
  return py::none();
}

}  // namespace kor::python
