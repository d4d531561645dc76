// How the library's errors reach Python. EConvertError becomes korpack.ConvertError, a
// ValueError whose text is the programs' message, with .line (1-based), .field ("Date",
// "Seconds", "Value1" or "Value2"), .record (0-based) and .filename (the file's name as the
// caller gave it) where they apply and None elsewhere; with a file's name, a note (shown
// under the message in a traceback) names the file, the line and the field. EInOutError
// becomes OSError with the programs' code as .errno, their message as .strerror and the file's
// name as .filename; the code is the programs' own, so no subclass such as FileNotFoundError
// is chosen from it as if it were the system's errno. Where the caller passes no name, the
// one the library gave the error (File()) serves.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

#include "ConverterErrors.h"

namespace kor::python {

// Defines korpack.ConvertError in `module`.
void DefineConvertError(pybind11::module_& module);

// Raises korpack.ConvertError for `error`, with `text` as its text, met in the file named
// `path` (the caller's object, as given; None for a text in memory).
[[noreturn]] void ThrowConvertError(const EConvertError& error, const std::string& text,
                                    const pybind11::handle& path = pybind11::none());

// Raises OSError for `error`, met on the file named `path` (the caller's object, as given).
[[noreturn]] void ThrowFileError(const EInOutError& error, const pybind11::handle& path);

// A text of the library (a message may hold any byte of a line it names) as a Python str:
// bytes that are not UTF-8 are shown as \xNN escapes.
pybind11::str TextToStr(const std::string& text);

}  // namespace kor::python
