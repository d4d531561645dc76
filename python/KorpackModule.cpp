// The compiled part of the Python package korpack: record files and history texts as numpy
// arrays of RECORD_DTYPE, read and written by exactly the rules of the programs korpack and
// kordump.
#include <pybind11/pybind11.h>

#include "ConverterErrors.h"
#include "FrameColumns.h"
#include "HistoryTextFunctions.h"
#include "PythonErrors.h"
#include "RecordArray.h"
#include "RecordBlockIterators.h"
#include "RecordFileFunctions.h"
#include "Timestamps.h"

namespace py = pybind11;
using namespace kor::python;

namespace {

// The records of one block of iter_asc and iter_fxh by default: 1 MiB.
constexpr int kDefaultRecordsPerBlock = 65536;

}  // namespace

// The compiled part of the package korpack (korpack/__init__.py), which takes every public name
// from it. Each docstring starts with the function's signature in the form Python reads for
// functions of compiled modules ("name(parameters)" and a line "--"), so that
// inspect.signature, help() and editors show the parameters by their names; the types are in
// the stub korpack/_korpack.pyi.
PYBIND11_MODULE(_korpack, module) {
  // Turns off pybind11's generated signatures, which would otherwise come before each docstring's
  // own signature line and hide it from inspect.signature.
  py::options options;
  options.disable_function_signatures();
  module.doc() =
      "The conversions of the package korpack: record files (.fxh) and history texts (.asc) "
      "as numpy arrays, read and written by exactly the rules of the programs korpack and "
      "kordump.";
  module.attr("__version__") = KOR_MODULE_VERSION;
  // RECORD_DTYPE, ConvertError and the block types go on the module before the functions that give
  // or raise them are defined.
  DefineRecordDtype(module);
  DefineConvertError(module);
  DefineRecordBlocks(module);
  // Errors of the library that no function turned into its own Python error already. pybind11
  // hands the failure over by value.
  // NOLINTNEXTLINE(performance-unnecessary-value-param)
  py::register_exception_translator([](std::exception_ptr failure) {
    // Catches library errors that leave a function unhandled. An EConvertError becomes
    // ConvertError with its message and no file name, and an EInOutError becomes an OSError whose
    // filename is None.
    try {
      // Any other exception type leaves the translator through this rethrow, so pybind11 passes it
      // on to its other translators.
      if (failure) std::rethrow_exception(failure);
    } catch (const kor::EConvertError& error) {
      ThrowConvertError(error, error.Message());
    } catch (const kor::EInOutError& error) {
      ThrowFileError(error, py::none());
    }
  });

  // read_fxh keeps only whole records of 16 bytes: a file of 40 bytes gives 2 records and drops
  // the last 8. In the examples, the time 14:05:09 is the Seconds count 14*3600 + 5*60 + 9 =
  // 50709, counted from midnight.
  module.def("read_fxh", &ReadRecordFile, py::arg("path"),
             "read_fxh(path)\n--\n\n"
             "The records of the record file `path` as an array of RECORD_DTYPE; 1 to 15 "
             "trailing bytes, part of a record, are dropped. `path` may also be a binary file "
             "object (open(..., \"rb\"), io.BytesIO, gzip.open(...)), read in pieces to the end "
             "of its data.\n\n"
             ">>> records = korpack.read_asc(b\"18/08/2009 14:05:09 8712 8715\")\n"
             ">>> korpack.write_fxh(\"audusd.fxh\", records)\n"
             ">>> korpack.read_fxh(\"audusd.fxh\").tolist()\n"
             "[(20090818, 50709, 8712, 8715)]\n");
  // Strided arrays are accepted as well, so a slice such as records[::2] can be written without
  // the caller first making it contiguous. Each record becomes 16 bytes of the file, in array
  // order.
  module.def("write_fxh", &WriteRecordFile, py::arg("path"), py::arg("records"),
             "write_fxh(path, records)\n--\n\n"
             "Writes `records`, an array of RECORD_DTYPE (contiguous or strided), as the record "
             "file `path`, which is created or emptied first: 16 bytes a record.\n\n"
             ">>> records = korpack.read_asc(b\"18/08/2009 14:05:09 8712 8715\")\n"
             ">>> korpack.write_fxh(\"audusd.fxh\", records)\n"
             ">>> open(\"audusd.fxh\", \"rb\").read().hex(\" \", 4)\n"
             "'c28f3201 15c60000 08220000 0b220000'\n");
  // The lines after >>> are runnable examples, shown with their results. The last one shows a
  // fractional field refused with ConvertError and korpack's own message, the same text the
  // program reports for that line.
  module.def("read_asc", &ReadHistoryTextSource, py::arg("source"),
             "read_asc(source)\n--\n\n"
             "The records of a history text as an array of RECORD_DTYPE, read as korpack reads "
             "it. `source` is the text (bytes or another buffer), the name of a history text "
             "file or a binary file object (open(..., \"rb\"), io.BytesIO, gzip.open(...)); a "
             "file is read in pieces. A failing line raises ConvertError with .line, .field, "
             ".filename and korpack's message.\n\n"
             ">>> korpack.read_asc(b\"18/08/2009 14:05:09 8712 $2205\\r\\n\").tolist()\n"
             "[(20090818, 50709, 8712, 8709)]\n"
             ">>> import io\n"
             ">>> korpack.read_asc(io.BytesIO(b\"18/08/2009 14:05:09 8712 8715\")).tolist()\n"
             "[(20090818, 50709, 8712, 8715)]\n"
             ">>> korpack.read_asc(b\"18/08/2009 14:05:09 8712 1.5\\r\\n\")\n"
             "Traceback (most recent call last):\n"
             "korpack.ConvertError: '1.5' is not a valid integer value\n");
  // A text of five records read with records_per_block=2 gives blocks of 2, 2 and 1. The default
  // of 65536 records at 16 bytes each is 1048576 bytes, so by default one block takes one MiB
  // whatever the size of the text.
  module.def("iter_asc", &HistoryTextBlocks, py::arg("source"),
             py::arg("records_per_block") = kDefaultRecordsPerBlock,
             "iter_asc(source, records_per_block=65536)\n--\n\n"
             "The records of a history text, read as read_asc reads it, as arrays of "
             "RECORD_DTYPE of `records_per_block` records each (1 to 16777216), the last one "
             "shorter: memory holds one block, whatever the size of the text. `source` is as for "
             "read_asc. A failing line raises ConvertError, as read_asc does, once every record "
             "before it was given. Closes the file at the end, on an error and on close() (or "
             "at the end of a with block).\n\n"
             ">>> text = b\"18/08/2009 14:05:09 8712 8715\\r\\n\" * 5\n"
             ">>> [len(block) for block in korpack.iter_asc(text, records_per_block=2)]\n"
             "[2, 2, 1]\n");
  // Here 80 zero bytes are five 16-byte records. Blocks of 4 give two arrays, of 4 and 1 records,
  // and the example lists the first record of each, all zeros.
  module.def("iter_fxh", &RecordFileBlocks, py::arg("source"),
             py::arg("records_per_block") = kDefaultRecordsPerBlock,
             "iter_fxh(source, records_per_block=65536)\n--\n\n"
             "The records of a record file, read as read_fxh reads it, as arrays of "
             "RECORD_DTYPE of `records_per_block` records each (1 to 16777216), the last one "
             "shorter. `source` is the record file's name or a binary file object.\n\n"
             ">>> import io\n"
             ">>> data = io.BytesIO(bytes(16 * 5))\n"
             ">>> [block.tolist()[0] for block in korpack.iter_fxh(data, records_per_block=4)]\n"
             "[(0, 0, 0, 0), (0, 0, 0, 0)]\n");
  // The default round-trip format is the one read_asc reads back into the same Date and Seconds,
  // so writing and then reading gives the records again. The locale format follows the user's
  // settings instead.
  module.def("write_asc", &WriteHistoryTextFile, py::arg("path"), py::arg("records"),
             py::arg("time_format") = kRoundTripTimeFormat,
             "write_asc(path, records, time_format='round-trip')\n--\n\n"
             "Writes the lines of `records`, an array of RECORD_DTYPE, as the history text file "
             "`path`, as kordump writes them. time_format: \"round-trip\" (14:05:09, read back "
             "into the same records) or \"locale\" (the user's locale, as kordump). A Seconds "
             "count outside the day raises ConvertError naming the record's index; the file "
             "then holds the complete lines before it.\n\n"
             ">>> records = korpack.read_asc(b\"18/08/2009 14:05:09 8712 8715\")\n"
             ">>> korpack.write_asc(\"audusd.asc\", records)\n"
             ">>> open(\"audusd.asc\", \"rb\").read()\n"
             "b'18/08/2009 14:05:09 8712 8715\\r\\n'\n");
  // korpack.dask's partitions; not part of the package's interface.
  module.def("_read_columns", &ReadFrameColumns, py::arg("kind"), py::arg("files"),
             py::arg("expected_bytes") = 0,
             "_read_columns(kind, files, expected_bytes=0)\n--\n\n"
             "The records of the files `files`, one after another (history texts for kind "
             "\"asc\", record files for \"fxh\"), as the tuple (moments as datetime64[s], "
             "Value1 and Value2 as int32 of shape (records, 2), each file's count of records); "
             "room is taken at once for the records of `expected_bytes`, the files' sizes.\n");
  // Each moment is midnight of Date plus Seconds, so Seconds 50709 lands at 14:05:09 of that day.
  module.def("to_datetime64", &RecordTimestamps, py::arg("records"),
             "to_datetime64(records)\n--\n\n"
             "The moments of `records`, an array of RECORD_DTYPE, as datetime64[s] values: "
             "midnight of Date plus Seconds.\n\n"
             ">>> records = korpack.read_asc(b\"18/08/2009 14:05:09 8712 8715\")\n"
             ">>> korpack.to_datetime64(records)\n"
             "array(['2009-08-18T14:05:09'], dtype='datetime64[s]')\n");
  // Exact means nothing is rounded or dropped: a datetime64[ms] value 500 ms past a whole second
  // raises ValueError instead of losing the half second. The two arrays returned have one element
  // for each moment.
  module.def("from_datetime64", &DateAndSecondsOfMoments, py::arg("moments"),
             "from_datetime64(moments)\n--\n\n"
             "The pair (Date, Seconds) of int32 arrays of `moments`, one-dimensional datetime64 "
             "values of any unit, converted exactly: the inverse of to_datetime64. NaT, a "
             "fraction of a second and a moment outside the years 1 to 9999 raise ValueError "
             "naming the element's index and its moment.\n\n"
             ">>> import numpy\n"
             ">>> korpack.from_datetime64(numpy.array(['2009-08-18T14:05:09'], 'datetime64[s]'))\n"
             "(array([20090818], dtype=int32), array([50709], dtype=int32))\n");
}
