# The types of the compiled extension korpack._korpack. mypy's stubtest compares this file with
# the built extension (names, parameters, defaults), so the two cannot drift apart.
import os
from typing import Any, Literal, TypeAlias

import numpy as np
import numpy.typing as npt
from _typeshed import ReadableBuffer

__version__: str

# A file name, as os.fsencode takes it.
_Path: TypeAlias = str | bytes | os.PathLike[str] | os.PathLike[bytes]
# An array of RECORD_DTYPE: Date (YYYYMMDD), Seconds (since midnight), Value1, Value2, each
# a little-endian int32.
_Records: TypeAlias = np.ndarray[Any, np.dtype[np.void]]

RECORD_DTYPE: np.dtype[np.void]

class ConvertError(ValueError):
    # The 1-based number of the failing line of a text, and the name of its failing field
    # ("Date", "Seconds", "Value1", "Value2"); None for a refused record.
    line: int | None
    field: str | None
    # The 0-based index of a refused record; None for a line of text.
    record: int | None

def read_fxh(path: _Path) -> _Records: ...
def write_fxh(path: _Path, records: _Records) -> None: ...

# `source` is the text itself (bytes, bytearray, memoryview or another contiguous buffer) or
# the name of a history text file (str or os.PathLike).
def read_asc(
    source: str | os.PathLike[str] | os.PathLike[bytes] | ReadableBuffer,
) -> _Records: ...
def write_asc(
    path: _Path,
    records: _Records,
    time_format: Literal["round-trip", "locale"] = "round-trip",
) -> None: ...
def to_datetime64(records: _Records) -> np.ndarray[Any, np.dtype[np.datetime64]]: ...
def from_datetime64(
    moments: npt.NDArray[np.datetime64],
) -> tuple[np.ndarray[Any, np.dtype[np.int32]], np.ndarray[Any, np.dtype[np.int32]]]: ...
