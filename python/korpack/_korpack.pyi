# The types of the compiled extension korpack._korpack. mypy's stubtest compares this file with
# the built extension (names, parameters, defaults), so the two cannot drift apart.
import os
from collections.abc import Iterator, Sequence
from types import TracebackType
from typing import Any, Literal, Protocol, TypeAlias

import numpy as np
import numpy.typing as npt
from _typeshed import ReadableBuffer

__version__: str

# A file name, as os.fsencode takes it.
_Path: TypeAlias = str | bytes | os.PathLike[str] | os.PathLike[bytes]
# An array of RECORD_DTYPE: Date (YYYYMMDD), Seconds (since midnight), Value1, Value2, each
# a little-endian int32.
_Records: TypeAlias = np.ndarray[Any, np.dtype[np.void]]

# A binary file object: open(..., "rb"), io.BytesIO, gzip.open(...); read by readinto where it
# has it, by read otherwise. A text-mode one is refused with TypeError.
class _ReadsInto(Protocol):
    def readinto(self, buffer: memoryview, /) -> int | None: ...

class _Reads(Protocol):
    def read(self, size: int, /) -> bytes | None: ...

_BinaryFile: TypeAlias = _ReadsInto | _Reads

RECORD_DTYPE: np.dtype[np.void]

class ConvertError(ValueError):
    # The 1-based number of the failing line of a text, and the name of its failing field
    # ("Date", "Seconds", "Value1", "Value2"); None for a refused record.
    line: int | None
    field: str | None
    # The 0-based index of a refused record; None for a line of text.
    record: int | None
    # The file's name as it was given; None for a text in memory.
    filename: Any

# What iter_asc and iter_fxh give: arrays of records_per_block records, the last one shorter.
class _RecordBlocks(Iterator[_Records]):
    # Made by iter_asc and iter_fxh only: called, the class refuses with TypeError.
    def __init__(self, *args: Any, **kwargs: Any) -> None: ...
    def __iter__(self) -> _RecordBlocks: ...
    def __next__(self) -> _Records: ...
    def close(self) -> None: ...
    def __enter__(self) -> _RecordBlocks: ...
    def __exit__(
        self,
        *exception: type[BaseException] | BaseException | TracebackType | None,
    ) -> Literal[False]: ...

def read_fxh(path: _Path | _BinaryFile) -> _Records: ...
def write_fxh(path: _Path, records: _Records) -> None: ...

# `source` is the text itself (bytes, bytearray, memoryview or another contiguous buffer), the
# name of a history text file (str or os.PathLike) or a binary file object.
def read_asc(
    source: str | os.PathLike[str] | os.PathLike[bytes] | ReadableBuffer | _BinaryFile,
) -> _Records: ...
def iter_asc(
    source: str | os.PathLike[str] | os.PathLike[bytes] | ReadableBuffer | _BinaryFile,
    records_per_block: int = 65536,
) -> _RecordBlocks: ...
def iter_fxh(source: _Path | _BinaryFile, records_per_block: int = 65536) -> _RecordBlocks: ...
def write_asc(
    path: _Path,
    records: _Records,
    time_format: Literal["round-trip", "locale"] = "round-trip",
) -> None: ...
def to_datetime64(records: _Records) -> np.ndarray[Any, np.dtype[np.datetime64]]: ...
def from_datetime64(
    moments: npt.NDArray[np.datetime64],
) -> tuple[np.ndarray[Any, np.dtype[np.int32]], np.ndarray[Any, np.dtype[np.int32]]]: ...

# korpack.dask's partitions: the files' records one after another as the columns of a frame.
def _read_columns(
    kind: str, files: Sequence[_Path], expected_bytes: int = 0
) -> tuple[
    np.ndarray[Any, np.dtype[np.datetime64]], np.ndarray[Any, np.dtype[np.int32]], list[int]
]: ...
