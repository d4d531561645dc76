// How the library's errors reach Python. EConvertError becomes korpack.ConvertError, a
// ValueError whose text is the programs' message, with .line (1-based), .field ("Date",
// "Seconds", "Value1" or "Value2") and .record (0-based) where they apply and None elsewhere.
// EInOutError becomes OSError with the programs' code as .errno, their message as .strerror
// and the file's name as .filename; the code is the programs' own, so no subclass such as
// FileNotFoundError is chosen from it as if it were the system's errno.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

#include "ConverterErrors.h"

namespace kor::python {

// Defines korpack.ConvertError in `module`.
void DefineConvertError(pybind11::module_& module);

// Raises korpack.ConvertError for `error`, with `text` as its text.
[[noreturn]] void ThrowConvertError(const EConvertError& error, const std::string& text);

// Raises OSError for `error`, met on the file named `path` (the caller's object, as given).
[[noreturn]] void ThrowFileError(const EInOutError& error, const pybind11::handle& path);

// A text of the library (a message may hold any byte of a line it names) as a Python str:
// bytes that are not UTF-8 are shown as \xNN escapes.
pybind11::str TextToStr(const std::string& text);

}  // namespace kor::python
