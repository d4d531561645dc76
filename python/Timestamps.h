// to_datetime64 and from_datetime64: the moments of records as numpy datetime64 values, from
// Date and Seconds directly and back, without going through texts, by the library's rules
// (RecordMoments.h).
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

namespace kor::python {

// One datetime64[s] value for each record of `records`, an array of RECORD_DTYPE: midnight of
// Date (YYYYMMDD, a day of the years 1 to 9999) plus Seconds (0 to 86399). A record with
// another Date or Seconds raises ConvertError naming its 0-based index and the field.
pybind11::array RecordTimestamps(const pybind11::handle& records);

// The pair (Date, Seconds) of int32 arrays of `moments`, one-dimensional datetime64 values of
// any unit. NaT, a fraction of a second and a moment outside the years 1 to 9999 raise
// ValueError naming the element's index and its moment; another dtype raises TypeError.
pybind11::tuple DateAndSecondsOfMoments(const pybind11::handle& moments);

}  // namespace kor::python
