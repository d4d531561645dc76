"""read_many: many files at once, their errors by file, and progress."""

import os
import sys
import threading

import pytest

import korpack

LINE = b"18/08/2009 14:05:09 %d 8715\r\n"


def text_of(first, count):
    return b"".join(LINE % i for i in range(first, first + count))


@pytest.fixture
def files(workdir):
    """Two texts and two record files of 3 records each, Value1 counting on from file to file;
    bad.asc fails at its third line."""
    made = {}
    for number, name in enumerate(["a.asc", "b.fxh", "c.asc", "d.fxh"]):
        path = workdir / name
        if name.endswith(".asc"):
            path.write_bytes(text_of(3 * number, 3))
        else:
            korpack.write_fxh(path, korpack.read_asc(text_of(3 * number, 3)))
        made[name] = path
    (workdir / "bad.asc").write_bytes(text_of(100, 2) + b"18/08/2009 14:05:09 x 1\r\n" +
                                      text_of(102, 1))
    made["bad.asc"] = workdir / "bad.asc"
    return made


def values(by_file):
    return {os.path.basename(os.fspath(name)): records["Value1"].tolist()
            for name, records in by_file.items()}


def test_a_list_keeps_its_order_and_its_objects_a_pattern_is_sorted(files, workdir):
    given = [files["d.fxh"], str(files["a.asc"]), files["c.asc"], str(files["b.fxh"])]
    got = korpack.read_many(given)
    assert list(got) == given
    for name, records in got.items():
        reader = korpack.read_asc if os.fspath(name).endswith(".asc") else korpack.read_fxh
        assert records.tobytes() == reader(name).tobytes()
    assert values(got) == {"d.fxh": [9, 10, 11], "a.asc": [0, 1, 2], "c.asc": [6, 7, 8],
                           "b.fxh": [3, 4, 5]}
    pattern = korpack.read_many(str(workdir / "[a-d].*"))
    assert list(pattern) == sorted(str(files[name]) for name in ["a.asc", "b.fxh", "c.asc",
                                                                 "d.fxh"])
    assert korpack.read_many([]) == {}


@pytest.mark.parametrize("names, error, filename", [
    (["a.asc", "bad.asc", "missing.fxh"], korpack.ConvertError, "bad.asc"),
    (["a.asc", "missing.fxh", "bad.asc"], OSError, "missing.fxh"),
])
def test_raise_raises_the_first_failing_file_in_order(files, workdir, names, error, filename):
    with pytest.raises(error) as raised:
        korpack.read_many([workdir / name for name in names])
    assert raised.value.filename == workdir / filename


def test_skip_leaves_the_failing_files_out_and_collect_keeps_what_was_read(files, workdir):
    names = [files["a.asc"], files["bad.asc"], workdir / "missing.fxh", files["d.fxh"]]
    skipped = korpack.read_many(names, on_error="skip")
    assert values(skipped) == {"a.asc": [0, 1, 2], "d.fxh": [9, 10, 11]}
    collected, errors = korpack.read_many(names, on_error="collect")
    # The records before the failing line; nothing of the file that could not be read.
    assert values(collected) == {"a.asc": [0, 1, 2], "bad.asc": [100, 101], "d.fxh": [9, 10, 11]}
    assert [(type(e), e.filename) for e in errors] == [
        (korpack.ConvertError, files["bad.asc"]), (OSError, workdir / "missing.fxh")]
    assert (errors[0].line, errors[0].field, errors[1].errno) == (3, "Value1", 2)


@pytest.mark.parametrize("call, error, match", [
    (lambda d: korpack.read_many([d / "a.asc"], on_error="ignore"), ValueError, "on_error"),
    (lambda d: korpack.read_many([d / "a.txt"]), ValueError, "neither"),
    (lambda d: korpack.read_many([d / "a.asc", d / "a.asc"]), ValueError, "twice"),
    (lambda d: korpack.read_many(str(d / "*.none")), ValueError, "no file matches"),
    (lambda d: korpack.read_many([3]), TypeError, "paths"),
    (lambda d: korpack.read_many([d / "a.asc"], progress="yes"), TypeError, "progress"),
])
def test_misuse_is_refused_before_any_file_is_read(files, workdir, call, error, match):
    with pytest.raises(error, match=match):
        call(workdir)


def test_progress_counts_files_and_their_sizes(files):
    names = [files["a.asc"], files["b.fxh"], files["c.asc"]]
    calls = []
    korpack.read_many(names, progress=lambda *counts: calls.append(counts))
    total = sum(os.path.getsize(name) for name in names)
    assert calls[0] == (0, 3, 0, total)
    assert calls[-1] == (3, 3, total, total)
    assert [c[0] for c in calls] == [0, 1, 2, 3]
    assert all(a[2] < b[2] for a, b in zip(calls, calls[1:]))


def test_waiting_fifos_hold_up_no_file_after_them(files, workdir):
    # Nine FIFOs first, more than the threads that take regular files in turn; the files after
    # them must all be read while the FIFOs wait for their writers, who come only once
    # progress says so. Were the files held up, progress would never say so, and the writers
    # would come at the safety bound instead, failing the case.
    fifos = [workdir / f"live{i}.asc" for i in range(9)]
    for fifo in fifos:
        os.mkfifo(fifo)
    names = fifos + [files["a.asc"], files["b.fxh"], files["c.asc"], files["d.fxh"]]
    others_done = threading.Event()
    calls = []

    def progress(done, total, done_bytes, total_bytes):
        calls.append(done)
        if done == total - len(fifos):
            others_done.set()

    def writer():
        came_in_time = others_done.wait(timeout=60)
        for i, fifo in enumerate(fifos):
            with open(fifo, "wb") as out:
                out.write(text_of(50 + i, 1) if came_in_time else b"")

    thread = threading.Thread(target=writer)
    thread.start()
    got = korpack.read_many(names, progress=progress)
    thread.join()
    assert others_done.is_set()
    assert [values(got)[f"live{i}.asc"] for i in range(9)] == [[50 + i] for i in range(9)]
    assert list(got) == names and calls == list(range(len(names) + 1))


@pytest.mark.parametrize("tqdm_installed", [True, False])
def test_progress_true_draws_a_bar_on_standard_error(files, capfd, monkeypatch, tqdm_installed):
    if tqdm_installed:
        pytest.importorskip("tqdm")
    else:
        monkeypatch.setitem(sys.modules, "tqdm", None)
    korpack.read_many([files["a.asc"], files["b.fxh"]], progress=True)
    out, err = capfd.readouterr()
    assert out == ""
    assert ("2/2 files" in err) and ("read_many" in err)
    if not tqdm_installed:
        total = os.path.getsize(files["a.asc"]) + os.path.getsize(files["b.fxh"])
        assert err.endswith(f"\rread_many: 2/2 files, {total}/{total} bytes\n")

