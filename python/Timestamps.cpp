/*
 * Converts between the Date and Seconds fields of record arrays and numpy datetime64 values, in
 * both directions. RecordTimestamps fills a datetime64[s] array one piece at a time through
 * RecordMoments while the interpreter lock is released. DateAndSecondsOfMoments first checks the
 * dtype and shape, then reads the unit through ScaleOf and passes the raw int64 counts to
 * MomentsDateAndSeconds. In both functions, a refusal from the library is caught inside the
 * unlocked region and kept. It is raised as a Python error only after the lock is taken back,
 * because Python objects cannot be built without it.
 */
#include "Timestamps.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ConverterErrors.h"
#include "PythonErrors.h"
#include "RecordArray.h"
#include "RecordMoments.h"
#include "Structs.h"

namespace kor::python {

namespace py = pybind11;

namespace {

// numpy's datetime64 unit codes and the library's units.
constexpr std::pair<std::string_view, MomentUnit> kUnits[] = {
    {"Y", MomentUnit::Years},         {"M", MomentUnit::Months},
    {"W", MomentUnit::Weeks},         {"D", MomentUnit::Days},
    {"h", MomentUnit::Hours},         {"m", MomentUnit::Minutes},
    {"s", MomentUnit::Seconds},       {"ms", MomentUnit::Milliseconds},
    {"us", MomentUnit::Microseconds}, {"ns", MomentUnit::Nanoseconds},
    {"ps", MomentUnit::Picoseconds},  {"fs", MomentUnit::Femtoseconds},
    {"as", MomentUnit::Attoseconds},
};

// The scale of a datetime64 dtype, from numpy's (unit, multiple). A dtype without a unit holds
// nothing but NaT, which the library refuses whatever the unit.
MomentScale ScaleOf(const py::dtype& dtype) {
  const py::tuple data = py::module_::import("numpy").attr("datetime_data")(dtype);
  const auto unit = data[0].cast<std::string>();
  const auto multiple = data[1].cast<std::int64_t>();
  if (unit == "generic") return {MomentUnit::Seconds, 1};
  for (const auto& [code, value] : kUnits) {
    // The numpy multiple carries through unchanged, so datetime64[10s] gives {Seconds, 10}.
    if (unit == code) return {value, multiple};
  }
  throw py::value_error("moments of the datetime64 unit \"" + unit + "\" cannot be converted");
}

}  // namespace

py::array RecordTimestamps(const py::handle& records) {
  const RecordArrayView view(records);
  py::array result(py::dtype("datetime64[s]"),
                   std::vector<py::ssize_t>{static_cast<py::ssize_t>(view.Size())});
  // The new array is contiguous, so the seconds counts go straight into its memory as int64.
  auto* const out = static_cast<std::int64_t*>(result.mutable_data());
  std::optional<EConvertError> refused;
  {
    const py::gil_scoped_release unlocked;
    view.ForEachPiece([&](std::size_t first, std::span<const HistoryRecord> piece) {
      try {
        // Each piece writes to out + first, so a strided or split view still fills the result in
        // record order. The first index is passed along so that the refused record counts from the
        // start of the whole array.
        RecordMoments(piece, std::span(out + first, piece.size()), first);
      } catch (const EConvertError& error) {
        refused = error;
        // Returning false asks ForEachPiece to stop, so only the first refused record is reported.
        return false;
      }
      return true;
    });
  }
  // The error is raised only here, once the lock is held again.
  if (refused) {
    ThrowConvertError(*refused,
                      "record " + std::to_string(*refused->Record()) + ": " + refused->Message());
  }
  return result;
}

py::tuple DateAndSecondsOfMoments(const py::handle& moments) {
  const py::module_ numpy = py::module_::import("numpy");
  // asarray also takes lists and scalars, and the dtype check below decides what is accepted.
  const py::array array = numpy.attr("asarray")(moments);
  if (array.dtype().kind() != 'M') {
    throw py::type_error("moments must be datetime64 values, not " +
                         py::str(array.dtype()).cast<std::string>());
  }
  if (array.ndim() != 1) {
    throw py::value_error("moments must be one-dimensional, not of " +
                          std::to_string(array.ndim()) + " dimensions");
  }
  const MomentScale scale = ScaleOf(array.dtype());
  // The counts as int64 side by side: a view of the same memory where it is contiguous.
  const auto counts = py::array_t<std::int64_t, py::array::c_style | py::array::forcecast>::ensure(
      array.attr("view")("i8"));
  if (!counts) throw py::error_already_set();
  const auto size = static_cast<std::size_t>(counts.size());
  py::array_t<std::int32_t> dates(static_cast<py::ssize_t>(size));
  py::array_t<std::int32_t> seconds(static_cast<py::ssize_t>(size));
  std::optional<EConvertError> refused;
  {
    const py::gil_scoped_release unlocked;
    try {
      // The dates and seconds arrays are new contiguous int32 arrays of the same length as the
      // counts, so they are filled in place.
      MomentsDateAndSeconds(std::span(counts.data(), size), scale,
                            std::span(dates.mutable_data(), size),
                            std::span(seconds.mutable_data(), size));
    } catch (const EConvertError& error) {
      refused = error;
    }
  }
  if (refused) {
    // The message shows the refused element as numpy prints it, in its own unit, rather than as
    // its raw count.
    const auto index = static_cast<py::ssize_t>(*refused->Record());
    const auto moment = py::str(array[py::int_(index)]).cast<std::string>();
    throw py::value_error("moments[" + std::to_string(index) + "] = " + moment + ": " +
                          refused->Message());
  }
  return py::make_tuple(dates, seconds);
}

}  // namespace kor::python
