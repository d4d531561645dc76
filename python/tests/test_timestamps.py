"""to_datetime64: the moments of records, from Date and Seconds."""

import numpy as np
import pytest

import korpack


def test_the_moments_of_records():
    data = np.array([(20090818, 50709, 0, 0), (19700101, 0, 0, 0), (20000229, 86399, 0, 0),
                     (19691231, 86399, 0, 0), (10101, 1, 0, 0), (99991231, 86399, 0, 0)],
                    dtype=korpack.RECORD_DTYPE)
    got = korpack.to_datetime64(data)
    assert got.dtype == np.dtype("datetime64[s]")
    expected = np.array(["2009-08-18T14:05:09", "1970-01-01T00:00:00", "2000-02-29T23:59:59",
                         "1969-12-31T23:59:59", "0001-01-01T00:00:01", "9999-12-31T23:59:59"],
                        dtype="datetime64[s]")
    assert (got == expected).all()
    assert (korpack.to_datetime64(data[::-2]) == expected[::-2]).all()
    assert len(korpack.to_datetime64(data[:0])) == 0


@pytest.mark.parametrize("date, seconds, field, message", [
    (20090230, 0, "Date", "Date 20090230 is not a day"),
    (20091301, 0, "Date", "Date 20091301 is not a day"),
    (20090800, 0, "Date", "Date 20090800 is not a day"),
    (0, 0, "Date", "Date 0 is not a day"),
    (-20090818, 0, "Date", "Date -20090818 is not a day"),
    (100000101, 0, "Date", "Date 100000101 is not a day"),
    (20090818, 86400, "Seconds", "Invalid argument to time encode"),
    (20090818, -1, "Seconds", "Invalid argument to time encode"),
])
def test_a_record_that_is_no_moment_is_refused_by_its_index(date, seconds, field, message):
    data = np.array([(20090818, 0, 0, 0)] * 3 + [(date, seconds, 0, 0)],
                    dtype=korpack.RECORD_DTYPE)
    with pytest.raises(korpack.ConvertError) as raised:
        korpack.to_datetime64(data)
    error = raised.value
    assert (str(error), error.record, error.field) == (f"record 3: {message}", 3, field)
