// to_datetime64: the moments of records as numpy datetime64[s] values, from Date and Seconds
// directly, without going through texts.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

namespace kor::python {

// One datetime64[s] value for each record of `records`, an array of RECORD_DTYPE: midnight of
// Date (YYYYMMDD, a day of the years 1 to 9999) plus Seconds (0 to 86399). A record with
// another Date or Seconds raises ConvertError naming its 0-based index and the field.
pybind11::array RecordTimestamps(const pybind11::handle& records);

}  // namespace kor::python
