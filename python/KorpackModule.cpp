// The Python module korpack: record files and history texts as numpy arrays of RECORD_DTYPE,
// read and written by exactly the rules of the programs korpack and kordump.
#include <pybind11/pybind11.h>

#include "ConverterErrors.h"
#include "HistoryTextFunctions.h"
#include "PythonErrors.h"
#include "RecordArray.h"
#include "RecordFileFunctions.h"
#include "Timestamps.h"

namespace py = pybind11;
using namespace kor::python;

PYBIND11_MODULE(korpack, module) {
  module.doc() =
      "Price histories as numpy arrays: record files (.fxh) and history texts (.asc), read and "
      "written by exactly the rules of the programs korpack and kordump.";
  module.attr("__version__") = KOR_MODULE_VERSION;
  DefineRecordDtype(module);
  DefineConvertError(module);
  // Errors of the library that no function turned into its own Python error already. pybind11
  // hands the failure over by value.
  // NOLINTNEXTLINE(performance-unnecessary-value-param)
  py::register_exception_translator([](std::exception_ptr failure) {
    try {
      if (failure) std::rethrow_exception(failure);
    } catch (const kor::EConvertError& error) {
      ThrowConvertError(error, error.Message());
    } catch (const kor::EInOutError& error) {
      ThrowFileError(error, py::none());
    }
  });

  module.def("read_fxh", &ReadRecordFile, py::arg("path"),
             "The records of the record file `path` as an array of RECORD_DTYPE; 1 to 15 "
             "trailing bytes, part of a record, are dropped.");
  module.def("write_fxh", &WriteRecordFile, py::arg("path"), py::arg("records"),
             "Writes `records`, an array of RECORD_DTYPE (contiguous or strided), as the record "
             "file `path`, which is created or emptied first.");
  module.def("read_asc", &ReadHistoryTextSource, py::arg("source"),
             "The records of a history text as an array of RECORD_DTYPE, read as korpack reads "
             "it. `source` is the text (bytes or another buffer) or the name of a history text "
             "file, which is read in pieces. A failing line raises ConvertError with .line and "
             ".field and korpack's message.");
  module.def("write_asc", &WriteHistoryTextFile, py::arg("path"), py::arg("records"),
             py::arg("time_format") = kRoundTripTimeFormat,
             "Writes the lines of `records`, an array of RECORD_DTYPE, as the history text file "
             "`path`, as kordump writes them. time_format: \"round-trip\" (14:05:09, read back "
             "into the same records) or \"locale\" (the user's locale, as kordump). A Seconds "
             "count outside the day raises ConvertError naming the record's index; the file "
             "then holds the complete lines before it.");
  module.def("to_datetime64", &RecordTimestamps, py::arg("records"),
             "The moments of `records`, an array of RECORD_DTYPE, as datetime64[s] values: "
             "midnight of Date plus Seconds.");
  module.def("from_datetime64", &DateAndSecondsOfMoments, py::arg("moments"),
             "The pair (Date, Seconds) of int32 arrays of `moments`, one-dimensional datetime64 "
             "values of any unit, converted exactly: the inverse of to_datetime64. NaT, a "
             "fraction of a second and a moment outside the years 1 to 9999 raise ValueError "
             "naming the element's index and its moment.");
}
