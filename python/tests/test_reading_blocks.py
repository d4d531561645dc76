"""iter_asc and iter_fxh, and binary file objects as sources: the same records as the whole-file
readers and the programs, in blocks of the size asked for, and the same failures."""

import gzip
import io
import os
import threading

import numpy as np
import pytest

import korpack
from conftest import MIXED_TEXT, run_program

GOOD_LINE = b"18/08/2009 14:05:09 %d 8715\r\n"


def lines(count, first=0):
    return b"".join(GOOD_LINE % i for i in range(first, first + count))


class ReadOnly(io.RawIOBase):
    """A binary file object with read alone, giving at most 5 bytes a call."""

    def __init__(self, data):
        self._data = io.BytesIO(data)

    def readable(self):
        return True

    def read(self, size=-1):
        return self._data.read(min(size, 5))

    readinto = None


# Every kind of source a reader takes, made from the file's path.
SOURCES = {
    "str": str,
    "Path": lambda path: path,
    "open": lambda path: open(path, "rb"),
    "BytesIO": lambda path: io.BytesIO(path.read_bytes()),
    "gzip": lambda path: gzip.open(io.BytesIO(gzip.compress(path.read_bytes()))),
    "read alone": lambda path: ReadOnly(path.read_bytes()),
}


@pytest.fixture
def mixed(workdir):
    """A history text of many mixed lines and the record file korpack makes of it."""
    (workdir / "mixed.asc").write_bytes(MIXED_TEXT.replace(b" 0 0", b" 0 0\n") * 25)
    assert run_program("korpack", "mixed", workdir).returncode == 0
    return workdir / "mixed.asc", workdir / "mixed.fxh"


@pytest.mark.parametrize("kind", SOURCES)
@pytest.mark.parametrize("per_block", [1, 7, 200, 65536])
def test_the_blocks_are_the_programs_records_in_blocks_of_the_size_asked(mixed, kind, per_block):
    text, packed = mixed
    expected = packed.read_bytes()
    for iterate, path in ((korpack.iter_asc, text), (korpack.iter_fxh, packed)):
        blocks = list(iterate(SOURCES[kind](path), records_per_block=per_block))
        sizes = [len(block) for block in blocks]
        count = len(expected) // 16
        assert sizes == [per_block] * (count // per_block) + [count % per_block] * (
            count % per_block > 0)
        assert all(block.dtype == korpack.RECORD_DTYPE for block in blocks)
        assert b"".join(block.tobytes() for block in blocks) == expected
    # The whole-file readers take the same sources.
    assert korpack.read_asc(SOURCES[kind](text)).tobytes() == expected
    assert korpack.read_fxh(SOURCES[kind](packed)).tobytes() == expected


def test_a_text_in_memory_is_read_in_blocks_too():
    blocks = list(korpack.iter_asc(bytearray(lines(5)), records_per_block=2))
    assert [block["Value1"].tolist() for block in blocks] == [[0, 1], [2, 3], [4]]
    assert list(korpack.iter_asc(b"")) == []


@pytest.mark.parametrize("kind", ["str", "open", "read alone"])
@pytest.mark.parametrize("good, per_block", [(0, 3), (5, 3), (6, 3), (7, 3), (10, 65536)])
def test_a_failing_line_comes_after_every_record_before_it(workdir, kind, good, per_block):
    path = workdir / "bad.asc"
    path.write_bytes(lines(good) + b"18/08/2009 14:05:09 1.5 8715\r\n" + lines(3))
    with pytest.raises(korpack.ConvertError) as whole:
        korpack.read_asc(path)
    taken = []
    source = SOURCES[kind](path)
    blocks = korpack.iter_asc(source, records_per_block=per_block)
    with pytest.raises(korpack.ConvertError) as raised:
        for block in blocks:
            taken.append(block)
    assert [len(block) for block in taken] == [per_block] * (good // per_block) + (
        [good % per_block] if good % per_block else [])
    got = np.concatenate(taken or [np.empty(0, korpack.RECORD_DTYPE)])
    assert got["Value1"].tolist() == list(range(good))
    error = raised.value
    assert (str(error), error.line, error.field) == (str(whole.value), whole.value.line, "Value1")
    assert error.line == good + 1
    assert error.filename == (str(path) if kind != "read alone" else None)
    # The iterator is done after its error.
    assert list(blocks) == []


def test_errors_name_their_file_as_given(workdir):
    (workdir / "bad.asc").write_bytes(lines(2) + b"x\r\n")
    for source in (workdir / "bad.asc", str(workdir / "bad.asc")):
        with pytest.raises(korpack.ConvertError) as raised:
            korpack.read_asc(source)
        assert raised.value.filename is source
        # The traceback names the file, the line and the field under the programs' message.
        assert raised.value.__notes__ == [f"file {source!r}, line 3, field Date"]
    with pytest.raises(korpack.ConvertError) as in_memory:
        korpack.read_asc(b"x")
    assert in_memory.value.filename is None and not hasattr(in_memory.value, "__notes__")
    for call in (korpack.iter_asc, korpack.iter_fxh, korpack.read_fxh, korpack.read_asc):
        with pytest.raises(OSError) as missing:
            call(workdir / "missing")
        assert (missing.value.errno, missing.value.filename) == (2, workdir / "missing")


@pytest.mark.parametrize("per_block, error", [
    (0, ValueError), (-1, ValueError), (2**24 + 1, ValueError), (2**70, ValueError),
    (1.5, TypeError), ("3", TypeError), (None, TypeError),
])
def test_records_per_block_must_be_a_count_of_records(workdir, per_block, error):
    (workdir / "t.asc").write_bytes(lines(1))
    for iterate in (korpack.iter_asc, korpack.iter_fxh):
        with pytest.raises(error, match="records_per_block|integer"):
            iterate(workdir / "t.asc", records_per_block=per_block)
    assert [len(b) for b in korpack.iter_asc(workdir / "t.asc", records_per_block=2**24)] == [1]


class TextRead:
    """Not a text file object, but one whose read gives str."""

    def read(self, size=-1):
        return "18/08/2009 14:05:09 1 2\n"


@pytest.mark.parametrize("make", [
    lambda path: open(path, encoding="ascii"),
    lambda path: io.StringIO("18/08/2009 14:05:09 1 2\n"),
    lambda path: TextRead(),
])
def test_a_file_object_in_text_mode_is_refused(workdir, make):
    (workdir / "t.asc").write_bytes(lines(1))
    for call in (korpack.read_asc, korpack.read_fxh, lambda f: list(korpack.iter_asc(f)),
                 lambda f: list(korpack.iter_fxh(f))):
        source = make(workdir / "t.asc")
        with pytest.raises(TypeError, match="text mode|gives str"):
            call(source)


class FailingAfter(io.RawIOBase):
    """A binary file object that gives `data`, then fails with `error`."""

    def __init__(self, data, error):
        self._data = io.BytesIO(data)
        self._error = error

    def readable(self):
        return True

    def readinto(self, buffer):
        count = self._data.readinto(buffer)
        if count == 0:
            raise self._error
        return count


def test_an_error_of_the_file_object_comes_after_the_records_before_it():
    error = OSError(5, "the disk went away")
    blocks = korpack.iter_asc(FailingAfter(lines(5), error), records_per_block=2)
    taken = []
    with pytest.raises(OSError) as raised:
        for block in blocks:
            taken.append(block)
    assert raised.value is error
    assert [len(block) for block in taken] == [2, 2, 1]
    with pytest.raises(OSError) as whole:
        korpack.read_fxh(FailingAfter(bytes(40), error))
    assert whole.value is error


class Overreading(io.RawIOBase):
    def readinto(self, buffer):
        return len(buffer) + 1


class Keeping(io.RawIOBase):
    """Keeps the view it is handed, as an object must not."""

    def readinto(self, buffer):
        self.kept = buffer
        buffer[:4] = b"1234"
        return 0


def test_a_file_object_that_breaks_the_read_contract_is_refused():
    with pytest.raises(ValueError, match="readinto gave"):
        korpack.read_asc(Overreading())
    keeping = Keeping()
    korpack.read_fxh(keeping)
    with pytest.raises(ValueError, match="released"):
        keeping.kept[0]


def test_close_lets_the_file_go(workdir):
    (workdir / "t.asc").write_bytes(lines(10))
    before = len(os.listdir("/proc/self/fd"))
    blocks = korpack.iter_asc(workdir / "t.asc", records_per_block=3)
    assert len(next(blocks)) == 3
    assert len(os.listdir("/proc/self/fd")) == before + 1
    blocks.close()
    assert len(os.listdir("/proc/self/fd")) == before
    assert list(blocks) == []
    with korpack.iter_fxh(io.BytesIO(bytes(64)), records_per_block=1) as records:
        assert len(next(records)) == 1
    assert list(records) == []
    # At the end the file is closed too.
    assert sum(map(len, korpack.iter_asc(workdir / "t.asc"))) == 10
    assert len(os.listdir("/proc/self/fd")) == before


def test_read_asc_of_a_buffer_lets_other_threads_run_while_it_converts():
    # While read_asc holds the bytearray's buffer, the bytearray cannot be resized. Another
    # thread that finds it so has run while read_asc was converting: proof that the call let
    # the interpreter go. Had it kept the lock, no other thread could ever see the buffer held.
    text = bytearray(lines(400_000))
    seen = threading.Event()
    stop = threading.Event()

    def probe():
        while not stop.is_set():
            try:
                text.append(26)  # a Ctrl-Z at the very end: the same records either way
                del text[-1]
            except BufferError:
                seen.set()
                return

    thread = threading.Thread(target=probe)
    thread.start()
    try:
        for _ in range(50):
            got = korpack.read_asc(text)
            if seen.is_set():
                break
    finally:
        stop.set()
        thread.join()
    assert len(got) == 400_000
    assert seen.is_set(), "no other thread ran while read_asc converted the buffer"
