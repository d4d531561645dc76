"""to_datetime64 and from_datetime64: the moments of records, from Date and Seconds and back."""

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


def test_from_datetime64_is_the_inverse_of_to_datetime64():
    data = np.array([(20090818, 50709, 0, 0), (19700101, 0, 0, 0), (20000229, 86399, 0, 0),
                     (19691231, 86399, 0, 0), (10101, 0, 0, 0), (99991231, 86399, 0, 0)],
                    dtype=korpack.RECORD_DTYPE)
    moments = korpack.to_datetime64(data)
    # Every unit that holds these moments exactly, and a strided view.
    for unit in ("s", "ms", "us", "25ms"):
        date, seconds = korpack.from_datetime64(moments.astype(f"datetime64[{unit}]"))
        assert date.dtype == np.int32 and seconds.dtype == np.int32
        assert (date == data["Date"]).all() and (seconds == data["Seconds"]).all()
    date, seconds = korpack.from_datetime64(moments[::-2])
    assert (date == data["Date"][::-2]).all() and (seconds == data["Seconds"][::-2]).all()
    empty = korpack.from_datetime64(np.array([], dtype="datetime64[s]"))
    assert [len(part) for part in empty] == [0, 0]


@pytest.mark.parametrize("moment, date, seconds", [
    (np.datetime64("2009-08-18T14:05:09.000000000", "ns"), 20090818, 50709),
    (np.datetime64("2009", "Y"), 20090101, 0),
    (np.datetime64("2009-08", "M"), 20090801, 0),
    (np.datetime64("2009-08-18", "D"), 20090818, 0),
    (np.datetime64("2009-08-18T14", "h"), 20090818, 50400),
    (np.datetime64("1969-12-31T23:59:59.000000000000000000", "as"), 19691231, 86399),
])
def test_from_datetime64_takes_any_unit(moment, date, seconds):
    got = korpack.from_datetime64(np.array([moment]))
    assert (got[0].tolist(), got[1].tolist()) == ([date], [seconds])


@pytest.mark.parametrize("moment, message", [
    (np.datetime64("NaT", "s"), "moments[2] = NaT: NaT is not a moment"),
    (np.datetime64("2009-08-18T14:05:09.500", "ms"),
     "moments[2] = 2009-08-18T14:05:09.500: A fraction of a second is not a Seconds count"),
    (np.datetime64("0000-12-31T23:59:59", "s"),
     "moments[2] = 0000-12-31T23:59:59: A moment outside the years 1 to 9999"),
    (np.datetime64("10000-01-01", "D"),
     "moments[2] = 10000-01-01: A moment outside the years 1 to 9999"),
])
def test_from_datetime64_refuses_what_is_no_record_moment(moment, message):
    moments = np.array([moment] * 4)
    moments[:2] = np.datetime64("2009-08-18", "D")
    with pytest.raises(ValueError) as raised:
        korpack.from_datetime64(moments)
    assert str(raised.value) == message
    assert not isinstance(raised.value, korpack.ConvertError)


@pytest.mark.parametrize("moments, error", [
    (np.zeros(3, dtype=np.int64), TypeError),
    (np.zeros((2, 2), dtype="datetime64[s]"), ValueError),
])
def test_from_datetime64_refuses_what_is_not_moments(moments, error):
    with pytest.raises(error):
        korpack.from_datetime64(moments)
