"""to_frame and from_frame: records as pandas DataFrames indexed by their moments, and back."""

import os
import subprocess
import sys

import numpy as np
import pandas as pd
import pandas.testing
import pytest

import korpack
from conftest import MIXED_TEXT, run_program


def records_of(*rows):
    return np.array(list(rows), dtype=korpack.RECORD_DTYPE)


def test_import_korpack_imports_neither_pandas_nor_dask():
    code = ("import sys, korpack; korpack.to_frame; "
            "print(sorted(m for m in ('pandas', 'dask') if m in sys.modules))")
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                          check=True, timeout=60)
    assert done.stdout == "[]\n"


def test_frames_both_ways_are_what_the_programs_make(workdir):
    (workdir / "mixed.asc").write_bytes(MIXED_TEXT)
    assert run_program("korpack", "mixed", workdir).returncode == 0
    frame = korpack.to_frame(korpack.read_asc(MIXED_TEXT))
    assert frame.index.name == "time" and frame.index.dtype == np.dtype("datetime64[ns]")
    assert list(frame.columns) == ["Value1", "Value2"]
    assert (frame.dtypes == np.int32).all()
    assert frame.index[0] == pd.Timestamp("2009-08-18 14:05:09")
    assert frame.iloc[3].tolist() == [-2147483648, 2147483647]
    # Back through the index, and through a column `time`, to the programs' own bytes.
    for shaped in (frame, frame.reset_index(), frame.reset_index()[["Value2", "time", "Value1"]]):
        records = korpack.from_frame(shaped)
        assert records.dtype == korpack.RECORD_DTYPE
        korpack.write_fxh(workdir / "mine.fxh", records)
        assert (workdir / "mine.fxh").read_bytes() == (workdir / "mixed.fxh").read_bytes()
    pandas.testing.assert_frame_equal(korpack.to_frame(korpack.from_frame(frame)), frame)
    # An edited frame goes back as edited; a frame cut to nothing gives no records.
    frame["Value1"] -= 1
    assert korpack.from_frame(frame)["Value1"].tolist() == (frame["Value1"]).tolist()
    assert korpack.from_frame(frame.iloc[:0]).dtype == korpack.RECORD_DTYPE
    assert len(korpack.from_frame(frame.iloc[:0])) == 0


def test_a_dict_of_files_gets_a_categorical_file_column_in_the_dicts_order():
    first = records_of((20090818, 50709, 1, 2), (20090818, 50710, 3, 4))
    second = records_of((20090817, 0, 5, 6))
    frame = korpack.to_frame({"z.asc": first, "a.fxh": second, "empty.asc": second[:0]})
    assert list(frame.columns) == ["Value1", "Value2", "file"]
    assert frame.index.name == "time" and frame.index.dtype == np.dtype("datetime64[ns]")
    assert list(frame["file"].cat.categories) == ["z.asc", "a.fxh", "empty.asc"]
    assert frame["file"].tolist() == ["z.asc", "z.asc", "a.fxh"]
    assert frame["Value1"].tolist() == [1, 3, 5] and frame["Value1"].dtype == np.int32
    assert list(frame.index) == [pd.Timestamp("2009-08-18 14:05:09"),
                                 pd.Timestamp("2009-08-18 14:05:10"), pd.Timestamp("2009-08-17")]
    # The file column is no part of a record.
    assert korpack.from_frame(frame).tolist() == np.concatenate([first, second]).tolist()
    assert len(korpack.to_frame({})) == 0


@pytest.mark.parametrize("date, seconds, held", [
    (16770921, 12 * 60 + 44, True),
    (16770921, 12 * 60 + 43, False),
    (22620411, 86399 - 12 * 60 - 43, True),
    (22620411, 86399 - 12 * 60 - 42, False),
    (10101, 0, False),
    (99991231, 86399, False),
])
def test_to_frame_refuses_a_moment_beyond_the_nanosecond_index(date, seconds, held):
    records = records_of((20090818, 0, 0, 0), (20090818, 1, 0, 0), (date, seconds, 7, 8))
    if held:
        frame = korpack.to_frame(records)
        assert korpack.from_frame(frame).tolist() == records.tolist()
        return
    with pytest.raises(ValueError, match=r"^record 2: the moment .* is outside") as raised:
        korpack.to_frame(records)
    assert not isinstance(raised.value, korpack.ConvertError)
    with pytest.raises(ValueError, match=r"^b.fxh: record 2: ") as raised:
        korpack.to_frame({"a.fxh": records[:2], "b.fxh": records})
    assert raised.value.filename == "b.fxh"


def test_to_frame_refuses_a_record_that_is_no_moment_by_its_index_and_file():
    records = records_of((20090818, 0, 0, 0), (20090230, 0, 0, 0))
    with pytest.raises(korpack.ConvertError) as raised:
        korpack.to_frame(records)
    assert (str(raised.value), raised.value.record) == ("record 1: Date 20090230 is not a day", 1)
    with pytest.raises(korpack.ConvertError) as raised:
        korpack.to_frame({"good.fxh": records[:1], "bad.fxh": records})
    assert (raised.value.record, raised.value.filename) == (1, "bad.fxh")
    with pytest.raises(TypeError):
        korpack.to_frame(np.zeros(3, dtype="<i4"))


def frame_of(moments, value1=None, value2=None):
    moments = pd.DatetimeIndex(moments, name="time")
    size = len(moments)
    return pd.DataFrame({"Value1": np.arange(size, dtype=np.int32) if value1 is None else value1,
                         "Value2": np.zeros(size, dtype=np.int32) if value2 is None else value2},
                        index=moments)


MOMENTS = ["2009-08-18 14:05:09", "2009-08-18 14:05:10", "2009-08-18 14:05:11",
           "2009-08-18 14:05:12"]
BIG = 2**31


@pytest.mark.parametrize("frame, message", [
    (frame_of(MOMENTS[:2] + [pd.NaT] + MOMENTS[3:]),
     "the index: moments[2] = NaT: NaT is not a moment"),
    (frame_of(MOMENTS[:3] + ["2009-08-18 14:05:12.5"]),
     "the index: moments[3] = 2009-08-18T14:05:12.500000000: A fraction of a second is not a "
     "Seconds count"),
    (frame_of(MOMENTS[:3] + ["2009-08-18 14:05:12.000000001"]),
     "the index: moments[3] = 2009-08-18T14:05:12.000000001: A fraction of a second is not a "
     "Seconds count"),
    (frame_of(MOMENTS[:2] + [pd.NaT] + MOMENTS[3:]).reset_index(),
     "the column 'time': moments[2] = NaT: NaT is not a moment"),
    (frame_of(pd.DatetimeIndex(MOMENTS).tz_localize("Europe/Paris")),
     "the index holds moments with the time zone Europe/Paris: row 0 (2009-08-18 "
     "14:05:09+02:00); records hold local moments without a zone (tz_convert(None) or "
     "tz_localize(None) first)"),
    (frame_of(MOMENTS, value1=np.array([0, 1, BIG, 3], dtype=np.int64)),
     "row 2 (2009-08-18T14:05:11.000000000): Value1 2147483648 is outside int32 "
     "(-2147483648 to 2147483647)"),
    (frame_of(MOMENTS, value2=np.array([0, -BIG - 1, 0, 0], dtype=np.int64)),
     "row 1 (2009-08-18T14:05:10.000000000): Value2 -2147483649 is outside int32 "
     "(-2147483648 to 2147483647)"),
    (frame_of(MOMENTS, value1=np.array([0, 1, 2, 2**64 - 1], dtype=np.uint64)),
     "row 3 (2009-08-18T14:05:12.000000000): Value1 18446744073709551615 is outside int32 "
     "(-2147483648 to 2147483647)"),
    (frame_of(MOMENTS, value1=np.array([0, 1, 2, BIG], dtype=np.uint32)),
     "row 3 (2009-08-18T14:05:12.000000000): Value1 2147483648 is outside int32 "
     "(-2147483648 to 2147483647)"),
    (frame_of(MOMENTS, value1=np.array([0, 1.5, 2, 3])),
     "row 1 (2009-08-18T14:05:10.000000000): Value1 1.5 is not an integer"),
    (frame_of(MOMENTS, value2=np.array([0, 1, np.nan, 3])),
     "row 2 (2009-08-18T14:05:11.000000000): Value2 nan is not an integer"),
    (frame_of(MOMENTS, value2=np.array([0, 1, 2, np.inf])),
     "row 3 (2009-08-18T14:05:12.000000000): Value2 inf is not an integer"),
    (frame_of(MOMENTS, value1=np.array([0, 1, 2, 2.0**31])),
     "row 3 (2009-08-18T14:05:12.000000000): Value1 2147483648.0 is outside int32 "
     "(-2147483648 to 2147483647)"),
    (frame_of(MOMENTS, value1=pd.array([0, None, 2, 3], dtype="Int64")),
     "row 1 (2009-08-18T14:05:10.000000000): Value1 a missing value is not an integer"),
    (frame_of(MOMENTS).drop(columns="Value2"), "the frame has no column 'Value2'"),
    (frame_of(MOMENTS).reset_index().set_index("time", drop=False),
     "the frame has both a datetime index and a column 'time': its moments are ambiguous"),
])
def test_from_frame_refuses_what_is_no_record_by_its_row(frame, message):
    with pytest.raises(ValueError) as raised:
        korpack.from_frame(frame)
    assert str(raised.value) == message


@pytest.mark.parametrize("frame", [
    frame_of(MOMENTS).reset_index(drop=True),
    frame_of(MOMENTS).reset_index().astype({"time": str}),
    frame_of(MOMENTS, value1=np.array(["1", "2", "3", "4"], dtype=object)),
    frame_of(MOMENTS, value2=np.array([True, False, True, False])),
    frame_of(MOMENTS, value2=pd.array(["1", "2", "3", "4"], dtype="string")),
    frame_of(MOMENTS, value1=pd.DatetimeIndex(MOMENTS)),
    korpack.read_asc(b"18/08/2009 14:05:09 8712 8715\r\n"),
])
def test_from_frame_refuses_a_column_of_the_wrong_kind(frame):
    with pytest.raises(TypeError):
        korpack.from_frame(frame)


def test_from_frame_takes_every_integer_kind_exactly_never_wrapping():
    values = np.array([-BIG, BIG - 1, 0, 8712], dtype=np.int64)
    expected = records_of((20090818, 50709, -BIG, 8712), (20090818, 50710, BIG - 1, 0),
                          (20090818, 50711, 0, BIG - 1), (20090818, 50712, 8712, -BIG))
    for value1 in (values, values.astype(np.float64), pd.array(values, dtype="Int64")):
        frame = frame_of(MOMENTS, value1=value1, value2=values[::-1].copy())
        assert korpack.from_frame(frame).tolist() == expected.tolist()
    small = frame_of(MOMENTS, value1=np.array([1, 2, 3, 4], dtype=np.uint8),
                     value2=np.array([-1, 2, -3, 4], dtype=np.int16))
    assert korpack.from_frame(small)[["Value1", "Value2"]].tolist() == [(1, -1), (2, 2), (3, -3),
                                                                       (4, 4)]
    # The classic trap: int64 values beyond int32 are refused, not wrapped into 16 bytes.
    with pytest.raises(ValueError, match="row 0"):
        korpack.from_frame(frame_of(MOMENTS, value1=values + 2**32))
