"""Records as pandas DataFrames and back: to_frame and from_frame.

The moments go through the compiled to_datetime64 and from_datetime64, so that Date and Seconds
follow the conversions' own rules; this module only shapes arrays. pandas is imported when a
function is called, never by `import korpack`.
"""

from __future__ import annotations

import collections.abc
from typing import TYPE_CHECKING, Any

import numpy as np

from korpack._korpack import RECORD_DTYPE, from_datetime64, to_datetime64

if TYPE_CHECKING:
    import pandas as _pandas  # type: ignore[import]  # (pandas has no types of its own)

_Records = np.ndarray[Any, np.dtype[np.void]]

# The whole seconds that datetime64[ns] (and so a pandas index) holds: its range is
# 1677-09-21T00:12:43.145224193 to 2262-04-11T23:47:16.854775807.
_FIRST_NS_SECOND = np.datetime64("1677-09-21T00:12:44", "s")
_LAST_NS_SECOND = np.datetime64("2262-04-11T23:47:16", "s")

_INT32 = np.iinfo(np.int32)
_VALUE_COLUMNS = ("Value1", "Value2")


def _second_moments(records: _Records, source: str | None) -> np.ndarray[Any, Any]:
    """The records' moments as datetime64[s], each one that a datetime64[ns] index holds; a
    record whose moment it cannot hold raises ValueError naming its index (and its file, where
    it has one) instead of wrapping."""
    try:
        moments = to_datetime64(records)
    except ValueError as error:
        if source is not None:
            _name_file(error, source)
        raise
    _refuse_outside_index(moments, source)
    return moments


def first_outside(moments: np.ndarray[Any, Any], first: np.datetime64,
                  last: np.datetime64) -> int | None:
    """The index of the first of `moments` before `first` or after `last`, or None where all
    lie between: the slice's least and greatest are looked at first, without an array of its
    own."""
    if not len(moments) or (first <= moments.min() and moments.max() <= last):
        return None
    return int(np.flatnonzero((moments < first) | (moments > last))[0])


def _refuse_outside_index(moments: np.ndarray[Any, Any], source: str | None) -> None:
    """Raises ValueError naming the first of `moments` (datetime64[s]) that a datetime64[ns]
    index cannot hold, and its file where `source` names one."""
    index = first_outside(moments, _FIRST_NS_SECOND, _LAST_NS_SECOND)
    if index is None:
        return
    where = f"{source}: " if source is not None else ""
    refusal = ValueError(
        f"{where}record {index}: the moment {moments[index]} is outside what a pandas index "
        f"(datetime64[ns]) holds, {_FIRST_NS_SECOND} to {_LAST_NS_SECOND}")
    if source is not None:
        refusal.filename = source  # type: ignore[attr-defined]
    raise refusal


def _name_file(error: BaseException, source: str) -> None:
    """Gives `error` the file it arose in, as `.filename`, unless it already names one."""
    if getattr(error, "filename", None) is None:
        error.filename = source  # type: ignore[attr-defined]
        error.add_note(f"in the file {source}")


def _code_dtype(count: int) -> np.dtype[Any]:
    """The dtype pandas keeps a categorical's codes in, for `count` categories: codes made in it
    are taken without a copy."""
    for bits, dtype in ((8, np.int8), (16, np.int16), (32, np.int32)):
        if count < 2 ** (bits - 1) - 1:
            return np.dtype(dtype)
    return np.dtype(np.int64)


def files_frame(parts: collections.abc.Sequence[tuple[str, _Records]],
                categories: collections.abc.Sequence[str]) -> _pandas.DataFrame:
    """The frame of the records of several files, one after another, with the column `file`:
    a categorical of `categories`, which holds every name of `parts`."""
    total = sum(len(records) for _, records in parts)
    moments = np.empty(total, dtype="datetime64[s]")
    values = np.empty((total, len(_VALUE_COLUMNS)), dtype=np.int32)
    start = 0
    for name, records in parts:
        end = start + len(records)
        try:
            moments[start:end] = to_datetime64(records)
        except ValueError as error:
            _name_file(error, name)
            raise
        for place, column in enumerate(_VALUE_COLUMNS):
            values[start:end, place] = records[column]
        start = end
    return columns_frame(moments, values, [len(records) for _, records in parts],
                         [name for name, _ in parts], categories)


def columns_frame(moments: np.ndarray[Any, Any], values: np.ndarray[Any, Any],
                  counts: collections.abc.Sequence[int], names: collections.abc.Sequence[str],
                  categories: collections.abc.Sequence[str],
                  check: collections.abc.Callable[[int, np.ndarray[Any, Any]], None] | None = None
                  ) -> _pandas.DataFrame:
    """The frame of files read one after another into columns: `moments` (datetime64[s]) and
    `values` (int32 Value1 and Value2, shape (records, 2)) hold the records of the files
    `names`, `counts` of each. The column `file` is a categorical of `categories`, which holds
    every one of `names`. `check`, where given, is called with each file's position and its
    moments, and raises to refuse them.

    The frame takes the arrays as they are, `moments` turned into nanoseconds in place: a
    partition of a cluster takes no more fresh memory than its columns."""
    import pandas

    start = 0
    for position, (name, count) in enumerate(zip(names, counts)):
        end = start + count
        _refuse_outside_index(moments[start:end], name)
        if check is not None:
            check(position, moments[start:end])
        start = end
    nanoseconds = moments.view(np.int64)
    nanoseconds *= 1_000_000_000
    codes = {name: code for code, name in enumerate(categories)}
    file_codes = np.repeat(np.array([codes[name] for name in names],
                                    dtype=_code_dtype(len(categories))), counts)
    frame = pandas.DataFrame(
        values, columns=list(_VALUE_COLUMNS), copy=False,
        index=pandas.DatetimeIndex(nanoseconds.view("datetime64[ns]"), name="time", copy=False))
    frame["file"] = pandas.Categorical.from_codes(file_codes, categories=list(categories))
    return frame


def to_frame(records: _Records | collections.abc.Mapping[str, _Records]) -> _pandas.DataFrame:
    """The records as a pandas DataFrame: indexed by their moments (a datetime64[ns] index named
    `time`, midnight of Date plus Seconds), with the int32 columns Value1 and Value2.

    `records` is an array of RECORD_DTYPE, or a dict from file names to such arrays (what
    read_many gives); the frame then holds the files one after another, in the dict's order,
    with a categorical column `file` whose categories are the dict's keys in that order.

    A record that is no moment raises ConvertError naming its index, as to_datetime64 does; a
    moment that a datetime64[ns] index cannot hold (before 1677-09-21T00:12:44 or after
    2262-04-11T23:47:16) raises ValueError naming the record. With a dict, the error's
    `.filename` names the file.

    >>> records = korpack.read_asc(b"18/08/2009 14:05:09 8712 8715\\r\\n"
    ...                            b"18/08/2009 14:05:10 1 2\\r\\n")
    >>> frame = korpack.to_frame(records)
    >>> frame.index.name, frame.index.dtype, list(frame.index)
    ('time', dtype('<M8[ns]'), [Timestamp('2009-08-18 14:05:09'), Timestamp('2009-08-18 14:05:10')])
    >>> frame.to_dict("list"), frame.dtypes.tolist()
    ({'Value1': [8712, 1], 'Value2': [8715, 2]}, [dtype('int32'), dtype('int32')])
    >>> korpack.to_frame({"a.asc": records[:1], "b.asc": records[1:]})["file"].tolist()
    ['a.asc', 'b.asc']
    """
    import pandas

    if isinstance(records, collections.abc.Mapping):
        return files_frame(list(records.items()), list(records))
    moments = _second_moments(records, None).astype("datetime64[ns]")
    return pandas.DataFrame({"Value1": records["Value1"], "Value2": records["Value2"]},
                            index=pandas.DatetimeIndex(moments, name="time"))


def _moments_of(frame: _pandas.DataFrame) -> tuple[str, np.ndarray[Any, Any]]:
    """Where the frame's moments are (the column `time` or the index) and their datetime64
    values; what is not such moments raises TypeError, moments with a time zone ValueError."""
    import pandas

    has_column = "time" in frame.columns
    if has_column and isinstance(frame.index, pandas.DatetimeIndex):
        raise ValueError("the frame has both a datetime index and a column 'time': "
                         "its moments are ambiguous")
    if has_column:
        where, moments = "the column 'time'", frame["time"]
        if isinstance(moments, pandas.DataFrame):
            raise ValueError("the frame has more than one column 'time'")
    elif isinstance(frame.index, pandas.DatetimeIndex):
        where, moments = "the index", frame.index
    else:
        raise TypeError("the frame's moments are neither a datetime index nor a datetime64 "
                        f"column 'time' (its index is a {type(frame.index).__name__})")
    dtype = moments.dtype
    if isinstance(dtype, pandas.DatetimeTZDtype):
        first = f": row 0 ({moments[0]})" if len(moments) else ""
        raise ValueError(f"{where} holds moments with the time zone {dtype.tz}{first}; records "
                         "hold local moments without a zone (tz_convert(None) or "
                         "tz_localize(None) first)")
    if not (isinstance(dtype, np.dtype) and dtype.kind == "M"):
        raise TypeError(f"{where} must hold datetime64 moments, not {dtype}")
    return where, np.asarray(moments)


def _int32_values(frame: _pandas.DataFrame, name: str,
                  moments: np.ndarray[Any, Any]) -> np.ndarray[Any, np.dtype[np.int32]]:
    """The column `name` as int32, refusing (by its row) a value that is missing, not an
    integer or outside int32, and refusing a column that is not numbers."""
    import pandas

    if name not in frame.columns:
        raise ValueError(f"the frame has no column '{name}'")
    column = frame[name]
    if isinstance(column, pandas.DataFrame):
        raise ValueError(f"the frame has more than one column '{name}'")
    dtype = column.dtype
    if isinstance(dtype, pandas.api.extensions.ExtensionDtype):
        if not (pandas.api.types.is_integer_dtype(dtype)
                or pandas.api.types.is_float_dtype(dtype)):
            raise TypeError(f"the column '{name}' must hold integers, not {dtype}")
        missing = np.flatnonzero(np.asarray(column.isna()))
        if missing.size:
            _refuse_row(name, int(missing[0]), moments, "a missing value is not an integer")
        values = column.to_numpy(dtype=dtype.numpy_dtype)
    elif dtype.kind in "iuf":
        values = column.to_numpy()
    else:
        raise TypeError(f"the column '{name}' must hold integers, not {dtype}")
    if values.dtype.kind == "f":
        with np.errstate(invalid="ignore"):
            bad = np.flatnonzero(~np.isfinite(values) | (np.trunc(values) != values))
        if bad.size:
            row = int(bad[0])
            _refuse_row(name, row, moments, f"{values[row]!r} is not an integer")
        low = values < _INT32.min
        high = values > _INT32.max
    else:
        # Compared in the column's own integer type, so that nothing is cast before the check.
        info = np.iinfo(values.dtype)
        low = (values < values.dtype.type(_INT32.min) if info.min < _INT32.min
               else np.zeros(values.shape, dtype=bool))
        high = (values > values.dtype.type(_INT32.max) if info.max > _INT32.max
                else np.zeros(values.shape, dtype=bool))
    outside = np.flatnonzero(low | high)
    if outside.size:
        row = int(outside[0])
        _refuse_row(name, row, moments,
                    f"{values[row]!r} is outside int32 ({_INT32.min} to {_INT32.max})")
    exact: np.ndarray[Any, np.dtype[np.int32]] = values.astype(np.int32)
    return exact


def _refuse_row(name: str, row: int, moments: np.ndarray[Any, Any], reason: str) -> None:
    raise ValueError(f"row {row} ({moments[row]}): {name} {reason}")


def from_frame(frame: _pandas.DataFrame) -> _Records:
    """The records (an array of RECORD_DTYPE) of a frame laid out as to_frame gives it: the
    moments from its datetime index, or from a datetime64 column named `time`, converted to
    Date and Seconds by from_datetime64; Value1 and Value2 from the columns of those names.
    Other columns (such as `file`) are not part of a record and are left out.

    Refused, with ValueError naming the row's position and its moment: NaT, a fraction of a
    second, a moment outside the years 1 to 9999, moments with a time zone, and a value that
    is missing, not an integer or outside int32. A column of another kind (text, booleans,
    dates) raises TypeError. Nothing is cast without this check, so the records are always
    the file's 16-byte layout.

    >>> frame = korpack.to_frame(korpack.read_asc(b"18/08/2009 14:05:09 8712 8715\\r\\n"))
    >>> frame["Value2"] += 1
    >>> korpack.from_frame(frame).tolist()
    [(20090818, 50709, 8712, 8716)]
    >>> korpack.write_fxh("a.fxh", korpack.from_frame(frame))
    """
    import pandas

    if not isinstance(frame, pandas.DataFrame):
        raise TypeError(f"frame must be a pandas DataFrame, not {type(frame).__name__}")
    where, moments = _moments_of(frame)
    try:
        dates, seconds = from_datetime64(moments)
    except ValueError as error:
        raise ValueError(f"{where}: {error}") from None
    values = [_int32_values(frame, name, moments) for name in _VALUE_COLUMNS]
    records = np.empty(len(frame), dtype=RECORD_DTYPE)
    records["Date"] = dates
    records["Seconds"] = seconds
    records["Value1"], records["Value2"] = values
    return records


