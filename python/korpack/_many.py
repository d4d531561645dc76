"""read_many: the records of many history texts and record files at once, read on threads."""

from __future__ import annotations

import glob
import os
import queue
import stat
import sys
import threading
import collections.abc as _abc
from typing import Any, Literal, TypeAlias, overload

import numpy as np

from korpack._korpack import RECORD_DTYPE, ConvertError, iter_asc, iter_fxh, read_asc, read_fxh

_Path: TypeAlias = str | os.PathLike[str]
_Records: TypeAlias = np.ndarray[Any, np.dtype[np.void]]
_Progress: TypeAlias = _abc.Callable[[int, int, int, int], object]

# Threads that read regular files at once: the conversions run without the interpreter lock,
# so they spread over the cores. A FIFO or a device, which may wait for its writer, is read on
# a thread of its own, so that it never holds up the files after it.
_READERS = max(1, min(8, os.cpu_count() or 1))
# The records of one block where the records before a failing line are kept: at most 16 MiB,
# and no more than the file can hold (a line takes 20 bytes at least, a record 16), so that a
# small file takes a small block.
_BLOCK = 1 << 20
_SHORTEST = {".asc": 20, ".fxh": 16}
_ON_ERROR = ("raise", "skip", "collect")


@overload
def read_many(sources: _Path | _abc.Iterable[_Path], *,
              on_error: Literal["raise", "skip"] = "raise",
              progress: _Progress | bool | None = None) -> dict[Any, _Records]: ...


@overload
def read_many(sources: _Path | _abc.Iterable[_Path], *, on_error: Literal["collect"],
              progress: _Progress | bool | None = None
              ) -> tuple[dict[Any, _Records], list[Exception]]: ...


def read_many(sources: _Path | _abc.Iterable[_Path], *, on_error: str = "raise",
              progress: _Progress | bool | None = None) -> Any:
    """The records of many files: a dict from each file's path to its records, read on threads.

    `sources` is a list of paths (str or os.PathLike), whose order the dict keeps and whose
    objects are its keys, or a glob pattern (str, `**` across directories), whose matches are
    its keys, sorted. A name ending in .asc (any case) is read as a history text (read_asc),
    one ending in .fxh as a record file (read_fxh); any other is refused with ValueError, as
    are a pattern that matches no file and a path given twice, before any file is read.

    Errors carry the file's name (.filename). on_error: "raise" raises the error of the first
    failing file in the order of the dict, as reading the files one after another would;
    "skip" leaves failing files out (a missing one too); "collect" gives the pair
    (records_by_file, errors): a file whose line fails maps to the records before that line,
    one that could not be read (OSError) is left out, and `errors` lists each error in the
    order of the files. Any other value: ValueError.

    `progress` is None, a callable progress(files_done, files_total, bytes_done, bytes_total)
    called in the calling thread at the start and as each file is done (the bytes are the
    files' sizes), or True for a bar on standard error: tqdm's where it is installed (Debian's
    python3-tqdm), otherwise a line of the same counts rewritten in place.

    >>> korpack.write_fxh("a.fxh", korpack.read_asc(b"18/08/2009 14:05:09 8712 8715"))
    >>> text = b"18/08/2009 14:05:10 8713 8716\\r\\n18/08/2009 14:05:11 bad 1\\r\\n"
    >>> _ = open("b.asc", "wb").write(text)
    >>> records, errors = korpack.read_many("*", on_error="collect")
    >>> {name: block.tolist() for name, block in records.items()}
    {'a.fxh': [(20090818, 50709, 8712, 8715)], 'b.asc': [(20090818, 50710, 8713, 8716)]}
    >>> [(error.filename, error.line, error.field, str(error)) for error in errors]
    [('b.asc', 2, 'Value1', "'bad' is not a valid integer value")]
    """
    if on_error not in _ON_ERROR:
        raise ValueError(f'on_error must be "raise", "skip" or "collect", not {on_error!r}')
    names = _sources(sources)
    readers = [_reader_of(name, on_error == "collect") for name in names]
    sizes, waits = zip(*(_size_and_wait(name) for name in names)) if names else ((), ())
    report = _progress_of(progress, len(names), sum(sizes))
    results: dict[int, _Records] = {}
    errors: dict[int, Exception] = {}
    done = 0
    done_bytes = 0
    try:
        report(done, done_bytes)
        with _Readers(names, readers, sizes, waits) as finished:
            while done < len(names):
                index, records, error = finished.get()
                done += 1
                done_bytes += sizes[index]
                if records is not None:
                    results[index] = records
                if error is not None:
                    errors[index] = error
                    if on_error == "raise":
                        # The first failing file in order is raised: no file after it is
                        # started, and those before it are read to the end.
                        finished.stop_after(index)
                report(done, done_bytes)
                if on_error == "raise" and errors and finished.all_done_through(min(errors)):
                    break
    finally:
        report(None, None)
    if on_error == "raise" and errors:
        raise errors[min(errors)]
    by_file = {names[i]: results[i] for i in sorted(results)}
    if on_error == "collect":
        return by_file, [errors[i] for i in sorted(errors)]
    return by_file


def _sources(sources: _Path | _abc.Iterable[_Path]) -> list[Any]:
    """The files to read, in the dict's order."""
    if isinstance(sources, (str, os.PathLike)):
        pattern = os.fspath(sources)
        if isinstance(pattern, bytes):
            raise TypeError("read_many takes a pattern as str, not bytes")
        names: list[Any] = sorted(glob.glob(pattern, recursive=True))
        if not names:
            raise ValueError(f"no file matches the pattern {pattern!r}")
        return names
    if isinstance(sources, bytes):
        raise TypeError("read_many takes a list of paths or a pattern as str, not bytes")
    names = list(sources)
    seen: set[Any] = set()
    for name in names:
        if not isinstance(name, (str, os.PathLike)):
            raise TypeError(f"read_many takes paths as str or os.PathLike, not "
                            f"{type(name).__name__}: {name!r}")
        # Two equal paths would be one key of the dict: one file's records would be lost.
        if name in seen:
            raise ValueError(f"the file {name!r} is given twice")
        seen.add(name)
    return names


def _reader_of(name: Any,
               keep_before_failure: bool) -> _abc.Callable[[Any, int], tuple[Any, Any]]:
    """How the file is read: by its name's ending, into (records, error)."""
    ending = os.path.splitext(os.fspath(name))[1].lower()
    if ending not in (".asc", ".fxh"):
        raise ValueError(f"{name!r} is neither a history text (.asc) nor a record file (.fxh)")
    read_whole = read_asc if ending == ".asc" else read_fxh
    blocks = iter_asc if ending == ".asc" else iter_fxh

    def read(path: Any, size: int) -> tuple[Any, Any]:
        if not keep_before_failure:
            try:
                return read_whole(path), None
            except (ConvertError, OSError) as error:
                return None, error
        # The blocks before a failing line are its records.
        taken = []
        try:
            per_block = min(_BLOCK, size // _SHORTEST[ending] + 1) if size else 65536
            with blocks(path, records_per_block=per_block) as reading:
                for block in reading:
                    taken.append(block)
        except ConvertError as error:
            return _joined(taken), error
        except OSError as error:
            return None, error
        return _joined(taken), None

    return read


def _joined(blocks: list[_Records]) -> _Records:
    if len(blocks) == 1:
        return blocks[0]
    return np.concatenate(blocks) if blocks else np.empty(0, dtype=RECORD_DTYPE)


def _size_and_wait(name: Any) -> tuple[int, bool]:
    """The file's size, and whether a read of it may wait (a FIFO, a device)."""
    try:
        status = os.stat(name)
    except OSError:
        return 0, False  # the read names the failure
    return (status.st_size if stat.S_ISREG(status.st_mode) else 0,
            not stat.S_ISREG(status.st_mode) and not stat.S_ISDIR(status.st_mode))


class _Readers:
    """The threads that read the files: a few take the files that do not wait in turn, and each
    file that may wait has a thread of its own. Each result is put, as (index, records, error),
    on the queue that the context gives. The threads are daemons: a read that waits forever (a
    FIFO without a writer) does not keep the interpreter from ending."""

    def __init__(self, names: list[Any], readers: list[Any], sizes: tuple[int, ...],
                 waits: tuple[bool, ...]) -> None:
        self._names = names
        self._readers = readers
        self._sizes = sizes
        self._finished: queue.SimpleQueue[tuple[int, Any, Any]] = queue.SimpleQueue()
        self._lock = threading.Lock()
        self._last = len(names) - 1  # no file after this one is started
        self._done: set[int] = set()
        self._turns = iter([i for i, wait in enumerate(waits) if not wait])
        self._threads = [threading.Thread(target=self._read_one, args=(i,), daemon=True)
                         for i, wait in enumerate(waits) if wait]
        count = min(_READERS, len(names) - len(self._threads))
        self._threads += [threading.Thread(target=self._take_turns, daemon=True)
                          for _ in range(count)]

    def __enter__(self) -> _Readers:
        for thread in self._threads:
            thread.start()
        return self

    def __exit__(self, *exception: object) -> None:
        # Nothing more is started; reads under way end on their own.
        self.stop_after(-1)

    def get(self) -> tuple[int, Any, Any]:
        result = self._finished.get()
        self._done.add(result[0])
        return result

    def stop_after(self, index: int) -> None:
        with self._lock:
            self._last = min(self._last, index)

    def all_done_through(self, index: int) -> bool:
        return all(i in self._done for i in range(index + 1))

    def _take_turns(self) -> None:
        while True:
            with self._lock:
                index = next(self._turns, None)
                if index is None or index > self._last:
                    return
            self._read_one(index)

    def _read_one(self, index: int) -> None:
        with self._lock:
            if index > self._last:
                return
        try:
            records, error = self._readers[index](self._names[index], self._sizes[index])
        except BaseException as error:  # noqa: BLE001 - handed to the calling thread
            records, error = None, error
        self._finished.put((index, records, error))


def _progress_of(progress: _Progress | bool | None, files: int,
                 total: int) -> _abc.Callable[[int | None, int | None], None]:
    """The report as each file is done; called with (None, None) at the end."""
    if progress is None or progress is False:
        return lambda done, done_bytes: None
    if progress is True:
        return _bar(files, total)
    if not callable(progress):
        raise TypeError(f"progress must be a callable, True or None, not {progress!r}")
    report = progress

    def call(done: int | None, done_bytes: int | None) -> None:
        if done is not None and done_bytes is not None:
            report(done, files, done_bytes, total)

    return call


def _bar(files: int, total: int) -> _abc.Callable[[int | None, int | None], None]:
    """A bar on standard error: tqdm's where it is installed, a line of counts otherwise."""
    try:
        from tqdm import tqdm  # type: ignore[import]
    except ImportError:
        tqdm = None
    if tqdm is not None:
        bar = tqdm(total=total, unit="B", unit_scale=True, desc="read_many", file=sys.stderr,
                   postfix=f"0/{files} files")
        shown = [0]

        def update(done: int | None, done_bytes: int | None) -> None:
            if done is None:
                bar.close()
                return
            assert done_bytes is not None
            bar.set_postfix_str(f"{done}/{files} files", refresh=False)
            bar.update(done_bytes - shown[0])
            shown[0] = done_bytes

        return update

    def line(done: int | None, done_bytes: int | None) -> None:
        if done is None:
            sys.stderr.write("\n")
        else:
            sys.stderr.write(f"\rread_many: {done}/{files} files, {done_bytes}/{total} bytes")
        sys.stderr.flush()

    return line
