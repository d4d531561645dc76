"""read_fxh and write_fxh: record files as arrays, and what they refuse."""

import os

import numpy as np
import pytest

import korpack
from conftest import MIXED_TEXT, run_program


def test_the_record_dtype_is_the_files_layout():
    assert korpack.RECORD_DTYPE == np.dtype([("Date", "<i4"), ("Seconds", "<i4"),
                                             ("Value1", "<i4"), ("Value2", "<i4")])
    assert korpack.RECORD_DTYPE.itemsize == 16


@pytest.mark.parametrize("trailing", [0, 1, 15])
def test_read_fxh_gives_the_whole_records_as_kordump_reads_them(workdir, trailing):
    (workdir / "mixed.asc").write_bytes(MIXED_TEXT)
    assert run_program("korpack", "mixed", workdir).returncode == 0
    packed = (workdir / "mixed.fxh").read_bytes()
    (workdir / "t.fxh").write_bytes(packed + b"\x7f" * trailing)
    got = korpack.read_fxh(workdir / "t.fxh")
    assert got.dtype == korpack.RECORD_DTYPE
    assert got.tobytes() == packed
    assert got[0].tolist() == (20090818, 50709, 8712, 8715)
    # kordump writes the same lines for the file with its trailing bytes.
    assert run_program("kordump", "t", workdir, dict(os.environ, LC_ALL="C")).returncode == 0
    korpack.write_asc(workdir / "mine.asc", got)
    assert (workdir / "mine.asc").read_bytes() == (workdir / "t.asc").read_bytes()


def test_write_fxh_writes_any_view_as_its_records(workdir):
    data = np.zeros(10, dtype=korpack.RECORD_DTYPE)
    data["Date"] = 20090818
    data["Seconds"] = np.arange(10)
    data["Value2"] = -np.arange(10)
    for view in (data, data[::2], data[::-3], data[3:3]):
        korpack.write_fxh(workdir / "v.fxh", view)
        assert (workdir / "v.fxh").read_bytes() == np.ascontiguousarray(view).tobytes()
        assert korpack.read_fxh(workdir / "v.fxh").tolist() == view.tolist()
    read_only = data.copy()
    read_only.flags.writeable = False
    korpack.write_fxh(workdir / "r.fxh", read_only)
    assert (workdir / "r.fxh").read_bytes() == data.tobytes()


@pytest.mark.parametrize("records, error", [
    (np.zeros(3), TypeError),
    (np.zeros(3, dtype=[("Date", "<f4"), ("Seconds", "<i4"), ("Value1", "<i4"),
                        ("Value2", "<i4")]), TypeError),
    (np.zeros(3, dtype=[("Date", "<i4"), ("Second", "<i4"), ("Value1", "<i4"),
                        ("Value2", "<i4")]), TypeError),
    (np.zeros(3, dtype=[("Date", ">i4"), ("Seconds", ">i4"), ("Value1", ">i4"),
                        ("Value2", ">i4")]), TypeError),
    (np.zeros(3, dtype=[("Date", "<i8"), ("Seconds", "<i4"), ("Value1", "<i4"),
                        ("Value2", "<i4")]), TypeError),
    (np.zeros(3, dtype="<i4"), TypeError),
    (np.zeros((2, 3), dtype=korpack.RECORD_DTYPE), ValueError),
    (np.zeros((), dtype=korpack.RECORD_DTYPE), ValueError),
    ([(20090818, 0, 1, 2)], TypeError),
    (b"\0" * 16, TypeError),
])
def test_every_writer_refuses_what_is_not_records(workdir, records, error):
    for write in (korpack.write_fxh, korpack.write_asc):
        with pytest.raises(error):
            write(workdir / "out", records)
        assert not (workdir / "out").exists()
    with pytest.raises(error):
        korpack.to_datetime64(records)


def test_file_errors_are_oserrors_with_the_programs_code_and_message(workdir):
    (workdir / "folder").mkdir()
    cases = [
        (lambda: korpack.read_fxh(workdir / "missing.fxh"), 2, "File not found"),
        (lambda: korpack.read_asc(workdir / "missing.asc"), 2, "File not found"),
        (lambda: korpack.read_fxh(workdir / "folder"), 5, "File access denied"),
        (lambda: korpack.read_asc(str(workdir / "folder")), 5, "File access denied"),
        (lambda: korpack.write_fxh(workdir / "folder", np.zeros(1, korpack.RECORD_DTYPE)), 5,
         "File access denied"),
        (lambda: korpack.write_asc(workdir / "no" / "t.asc", np.zeros(1, korpack.RECORD_DTYPE)),
         2, "File not found"),
    ]
    for call, code, message in cases:
        with pytest.raises(OSError) as raised:
            call()
        error = raised.value
        assert type(error) is OSError
        assert (error.errno, error.strerror) == (code, message)
        assert os.fspath(error.filename).startswith(str(workdir))


def test_a_name_with_a_nul_is_refused_before_any_file_is_opened(workdir):
    (workdir / "a").write_bytes(b"\0" * 16)
    for call in (lambda: korpack.read_fxh(str(workdir / "a\0b")),
                 lambda: korpack.write_fxh(str(workdir / "a\0b"), np.zeros(1, korpack.RECORD_DTYPE))):
        with pytest.raises(ValueError):
            call()
    assert (workdir / "a").read_bytes() == b"\0" * 16
