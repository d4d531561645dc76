"""Many history texts or record files as one dask.dataframe, for a Dask cluster.

    import korpack.dask
    frame = korpack.dask.read_fxh("data/*.fxh", files_per_partition=16)

Each partition is a group of consecutive files, read by the module's own readers on a worker
and laid out as korpack.to_frame lays out a dict of files. What each file says about its range
(its first and last record) gives the divisions, so that a cluster never reads a whole file
to learn it. Dask is imported with this module, not with korpack.
"""

from __future__ import annotations

import glob
import hashlib
import os
import collections.abc
from typing import TYPE_CHECKING, Any, Optional, Tuple, Union

import numpy as np

from korpack._frames import (_FIRST_NS_SECOND, _LAST_NS_SECOND, columns_frame, files_frame,
                             first_outside)
from korpack._korpack import RECORD_DTYPE, ConvertError, _read_columns
from korpack._korpack import read_asc as _read_asc_records
from korpack._korpack import to_datetime64

import dask.dataframe

if TYPE_CHECKING:
    import dask.dataframe.core

_Path = Union[str, "os.PathLike[str]"]
_Sources = Union[_Path, collections.abc.Iterable[_Path]]
# A file's first and last moment as counts of seconds (datetime64[s]), or None where its range
# is not known: an empty file, a first or last line that does not convert.
_Range = Optional[Tuple[np.datetime64, np.datetime64]]

# What is read of each end of a history text to find its first and last line: a first piece,
# and a larger one where the first holds no whole line.
_END_PIECES = (4096, 65536)


def read_asc(sources: _Sources, files_per_partition: int = 16) -> dask.dataframe.core.DataFrame:
    """The records of many history texts as one dask.dataframe, each text read by korpack's
    rules (korpack.read_asc) on the worker that reads its partition.

    `sources` is a list of paths, in the order the frame takes them, or a glob pattern (a
    str or os.PathLike), whose matches are taken in sorted order; relative paths are taken
    from the caller's working directory, wherever the workers run. Every
    `files_per_partition` consecutive files make one partition. The frame has the layout of
    korpack.to_frame of a dict of files: a datetime64[ns] index `time`, the int32 columns
    Value1 and Value2, and the categorical column `file` (the paths as given or matched, every
    one a category).

    Each file is taken to be in time order inside, as price histories are. Its first and last
    line (read from the head and the tail of the file, never the whole) then bound its
    records, and where the files follow one another in time (each group's first moment after
    the previous group's last) these bounds are the frame's divisions, so that index
    selections and resample work across the cluster. Files whose ranges overlap or run
    backwards, an empty file and an end line that does not convert give unknown divisions,
    never wrong ones; a file found outside its bounds when it is read fails.

    A failure while reading (a line that does not convert, a missing file) is raised by
    compute with `.filename` naming its file.

    >>> _ = open("a.asc", "wb").write(b"18/08/2009 14:05:09 8712 8715\\r\\n")
    >>> _ = open("b.asc", "wb").write(b"18/08/2009 14:06:00 8713 8716\\r\\n")
    >>> frame = korpack.dask.read_asc("*.asc", files_per_partition=1)
    >>> [str(moment) for moment in frame.divisions]
    ['2009-08-18 14:05:09', '2009-08-18 14:06:00', '2009-08-18 14:06:00']
    >>> frame["Value1"].sum().compute()
    17425
    """
    return _read("asc", sources, files_per_partition)


def read_fxh(sources: _Sources, files_per_partition: int = 16) -> dask.dataframe.core.DataFrame:
    """The records of many record files as one dask.dataframe, as read_asc gives for texts:
    `sources` a list of paths or a sorted glob pattern, `files_per_partition` files to a
    partition, the layout of korpack.to_frame of a dict of files (index `time`, int32 Value1
    and Value2, categorical `file`).

    Each file is taken to be in time order inside; its first and last record (the first and
    the last 16 bytes of its whole records) bound it, and give the divisions where the files
    follow one another in time. Files whose ranges overlap or run backwards give unknown
    divisions, never wrong ones. A failure is raised with `.filename` naming its file.

    >>> korpack.write_fxh("a.fxh", korpack.read_asc(b"18/08/2009 14:05:09 8712 8715\\r\\n"))
    >>> frame = korpack.dask.read_fxh(["a.fxh"])
    >>> frame.compute().reset_index().to_dict("records")
    [{'time': Timestamp('2009-08-18 14:05:09'), 'Value1': 8712, 'Value2': 8715, 'file': 'a.fxh'}]
    """
    return _read("fxh", sources, files_per_partition)


def _read(kind: str, sources: _Sources,
          files_per_partition: int) -> dask.dataframe.core.DataFrame:
    if isinstance(files_per_partition, bool) or not isinstance(files_per_partition, int):
        raise TypeError("files_per_partition must be an int, not "
                        f"{type(files_per_partition).__name__}")
    if files_per_partition < 1:
        raise ValueError(f"files_per_partition must be at least 1, not {files_per_partition}")
    paths = _paths(sources)
    if len(set(paths)) != len(paths):
        raise ValueError("sources name a file more than once")
    ends = [(_text_ends if kind == "asc" else _record_file_ends)(path) for path in paths]
    ranges = _moment_ranges([pair for pair, _ in ends])
    groups = [tuple(range(start, min(start + files_per_partition, len(paths))))
              for start in range(0, len(paths), files_per_partition)]
    divisions = _divisions(groups, ranges)
    files = tuple(os.path.abspath(path) for path in paths)
    reader = _PartitionReader(kind, tuple(paths), files)
    bounds = [tuple(ranges[i] if divisions is not None else None for i in group)
              for group in groups]
    # What the files held when the frame was made: the workers take room for it at once.
    sizes = [sum(ends[i][1] for i in group) for group in groups]
    # The frame's name stands for what it reads: the files, as given and as opened, their sizes
    # and ends, and the partitions. Hashed here at once rather than by Dask argument by
    # argument, which takes longer than reading the ends.
    token = hashlib.sha1(repr((kind, files_per_partition, paths, files,
                               [size for _, size in ends])).encode())
    token.update(b"".join(pair or b"-" for pair, _ in ends))
    return dask.dataframe.from_map(  # type: ignore[attr-defined,no-any-return]
        reader, groups, bounds, sizes, meta=files_frame([], paths), divisions=divisions,
        label=f"korpack-read-{kind}", token=token.hexdigest(), enforce_metadata=False)


def _paths(sources: _Sources) -> list[str]:
    """The paths of `sources`: a glob pattern's matches, sorted, or the paths of a list."""
    if isinstance(sources, (str, os.PathLike)):
        pattern = os.fspath(sources)
        if not isinstance(pattern, str):
            raise TypeError("a pattern must be a str or os.PathLike[str], not bytes")
        paths = sorted(glob.glob(pattern))
        if not paths:
            error = FileNotFoundError(f"no file matches {pattern}")
            error.filename = pattern
            raise error
        return paths
    if isinstance(sources, bytes):
        raise TypeError("sources must be a pattern (str), or a list of paths, not bytes")
    paths = []
    for source in sources:
        if not isinstance(source, (str, os.PathLike)):
            raise TypeError(f"a source must be a path (str or os.PathLike), not "
                            f"{type(source).__name__}")
        path = os.fspath(source)
        if not isinstance(path, str):
            raise TypeError("a source must be a str or os.PathLike[str], not bytes")
        paths.append(path)
    if not paths:
        raise ValueError("sources name no file")
    return paths


def _moment_ranges(ends: collections.abc.Sequence[bytes | None]) -> list[_Range]:
    """The range of each file from its first and last record (`ends` holds the pair as a
    record file's 32 bytes, or None where the file gave none): the moments of those records,
    or None where either is no moment that the frame's index holds. The moments of all files
    are taken at once."""
    known = [pair for pair in ends if pair is not None]
    try:
        moments = to_datetime64(np.frombuffer(b"".join(known), dtype=RECORD_DTYPE))
    except ConvertError:
        # Some file's end is no moment: each file on its own, to learn which.
        if len(ends) == 1:
            return [None]
        return [_moment_ranges([pair])[0] for pair in ends]
    pairs = moments.reshape(-1, 2)
    inside = ((pairs >= _FIRST_NS_SECOND) & (pairs <= _LAST_NS_SECOND)).all(axis=1).tolist()
    ranges: list[_Range] = []
    taken = 0
    for pair in ends:
        if pair is None:
            ranges.append(None)
            continue
        ranges.append((pairs[taken, 0], pairs[taken, 1]) if inside[taken] else None)
        taken += 1
    return ranges


def _record_file_ends(path: str) -> tuple[bytes | None, int]:
    """The first and the last whole record of a record file (32 bytes read), or None where it
    has none; and the file's size."""
    with open(path, "rb") as file:
        size = os.fstat(file.fileno()).st_size
        count = size // RECORD_DTYPE.itemsize
        if count == 0:
            return None, size
        first = file.read(RECORD_DTYPE.itemsize)
        file.seek((count - 1) * RECORD_DTYPE.itemsize)
        last = file.read(RECORD_DTYPE.itemsize)
    if len(first) + len(last) != 2 * RECORD_DTYPE.itemsize:
        return None, size
    return first + last, size


def _text_ends(path: str) -> tuple[bytes | None, int]:
    """The records of the first and the last line of a history text, read by korpack's rules
    from pieces of the head and the tail of the file that hold whole lines only, or None where
    a line of those pieces does not convert (or none is whole); and the file's size."""
    with open(path, "rb") as file:
        size = os.fstat(file.fileno()).st_size
        for piece in _END_PIECES:
            if size <= piece:
                # The whole text at once.
                return _end_records(file.read()), size
            head = file.read(piece)
            file.seek(size - piece)
            tail = file.read(piece)
            # Whole lines only: the head up to its last line end, the tail from the first line
            # that starts inside it. The two read as one text give the first and last line.
            head_end = head.rfind(b"\n")
            tail_start = tail.find(b"\n")
            if head_end >= 0 and 0 <= tail_start < len(tail) - 1:
                return _end_records(head[:head_end + 1] + tail[tail_start + 1:]), size
            file.seek(0)
    return None, size


def _end_records(text: bytes) -> bytes | None:
    """The first and the last record of the whole lines of a text (as a record file's 32
    bytes), or None where a line does not convert or there is none: the range is then unknown,
    and reading the file itself reports the line by its number in the file."""
    try:
        records = _read_asc_records(text)
    except ConvertError:
        return None
    return records[[0, -1]].tobytes() if len(records) else None


def _divisions(groups: collections.abc.Sequence[tuple[int, ...]],
               ranges: collections.abc.Sequence[_Range]) -> tuple[Any, ...] | None:
    """The frame's divisions: each group's first moment and the last group's last, where every
    file's range is known and runs forwards, the files of a group follow one another, and each
    group starts after the previous one ends; None otherwise."""
    import pandas  # type: ignore[import]  # (pandas has no types of its own)

    bounds = []
    for group in groups:
        group_ranges = [ranges[i] for i in group]
        if any(bound is None for bound in group_ranges):
            return None
        known = [bound for bound in group_ranges if bound is not None]
        for (first, last), following in zip(known, known[1:] + [None]):
            if first > last or (following is not None and last > following[0]):
                return None
        bounds.append((known[0][0], known[-1][1]))
    for (_, last), (first, _) in zip(bounds, bounds[1:]):
        if not last < first:
            return None
    moments = [first for first, _ in bounds] + [bounds[-1][1]]
    return tuple(pandas.Timestamp(moment) for moment in moments)


class _PartitionReader:
    """Reads one partition on a worker: a group of files, in order, into one frame whose
    `file` column has every path of the frame as categories."""

    def __init__(self, kind: str, paths: tuple[str, ...], files: tuple[str, ...]) -> None:
        self.kind = kind
        # The paths as given, the frame's `file` categories; and the files they name, absolute,
        # since a worker's working directory is not the caller's.
        self.paths = paths
        self.files = files

    def __call__(self, group: tuple[int, ...], bounds: tuple[_Range, ...], size: int) -> Any:
        paths = [self.paths[index] for index in group]
        # A failure names its file, as the worker opened it.
        moments, values, counts = _read_columns(self.kind, [self.files[index] for index in group],
                                                size)

        def check(position: int, file_moments: np.ndarray[Any, Any]) -> None:
            bound = bounds[position]
            if bound is not None:
                _check_bounds(file_moments, bound, paths[position])

        return columns_frame(moments, values, counts, paths, self.paths, check)


def _check_bounds(moments: np.ndarray[Any, Any], bound: tuple[np.datetime64, np.datetime64],
                  path: str) -> None:
    """Refuses a file with a record outside the bounds its ends gave the divisions: `moments`
    are its records' moments."""
    index = first_outside(moments, *bound)
    if index is None:
        return
    error = ValueError(
        f"{path}: record {index} ({moments[index]}) lies outside the "
        f"range of the file's first and last record ({bound[0]} to {bound[1]}): the file is not "
        "in time order, or it changed after the frame was made")
    error.filename = path  # type: ignore[attr-defined]
    raise error
