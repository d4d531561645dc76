// A contiguous buffer of the caller's (bytes, bytearray, memoryview or any other object with
// the buffer protocol), held while it is read: a bytearray cannot be resized meanwhile.
// Made and let go with the interpreter lock; read without it.
#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <string_view>

namespace kor::python {

class HeldBuffer {
 public:
  explicit HeldBuffer(const pybind11::handle& source) {
    if (PyObject_GetBuffer(source.ptr(), &view_, PyBUF_SIMPLE) != 0) {
      throw pybind11::error_already_set();
    }
  }
  HeldBuffer(const HeldBuffer&) = delete;
  HeldBuffer& operator=(const HeldBuffer&) = delete;
  ~HeldBuffer() { PyBuffer_Release(&view_); }

  std::string_view Bytes() const {
    return {static_cast<const char*>(view_.buf), static_cast<std::size_t>(view_.len)};
  }

 private:
  Py_buffer view_{};
};

}  // namespace kor::python
