"""read_asc and write_asc against the programs: the same records, the same bytes, the same
failures."""

import locale
import os
import subprocess
import sys
import textwrap

import numpy as np
import pytest

import korpack
from conftest import MIXED_TEXT, run_program


def records(*rows):
    return np.array(list(rows), dtype=korpack.RECORD_DTYPE)


def test_read_asc_gives_the_records_korpack_writes(workdir):
    (workdir / "mixed.asc").write_bytes(MIXED_TEXT)
    assert run_program("korpack", "mixed", workdir).returncode == 0
    expected = (workdir / "mixed.fxh").read_bytes()
    for source in (MIXED_TEXT, bytearray(MIXED_TEXT), memoryview(MIXED_TEXT),
                   str(workdir / "mixed.asc"), workdir / "mixed.asc"):
        got = korpack.read_asc(source)
        assert got.dtype == korpack.RECORD_DTYPE
        assert got.tobytes() == expected, type(source)
    # write_fxh gives korpack's file byte for byte.
    korpack.write_fxh(workdir / "again.fxh", korpack.read_asc(MIXED_TEXT))
    assert (workdir / "again.fxh").read_bytes() == expected


@pytest.mark.parametrize("text, count", [
    (b"", 0),
    (b"\r\n", None),  # an empty line fails, as in korpack
    (b"18/08/2009 14:05:09 8712 8715", 1),
    (b"18/08/2009 14:05:09 8712 8715\x1a18/08/2009 14:05:09 x", 1),  # Ctrl-Z ends the text
    (b"18/08/2009 14:05:09 8712 8715\r\n\x1a", 1),
    (b"18/08/2009 14:05:09 8712 87\r15\n", 1),  # a lone CR is dropped
    (b"18/08/2009 14:05:09 8712\r8715\n", None),  # ... and ends no field
])
def test_read_asc_follows_the_reading_rules_as_korpack(workdir, text, count):
    (workdir / "t.asc").write_bytes(text)
    program = run_program("korpack", "t", workdir)
    if count is None:
        assert program.returncode != 0
        with pytest.raises(korpack.ConvertError):
            korpack.read_asc(text)
        return
    assert program.returncode == 0
    got = korpack.read_asc(text)
    assert len(got) == count
    assert got.tobytes() == (workdir / "t.fxh").read_bytes()


@pytest.mark.parametrize("text, line, field, message", [
    (b"18/08/2009 14:05:09 8712 8715\r\n18/08/2009 14:05:09 87x2 8715\r\n", 2, "Value1",
     "'87x2' is not a valid integer value"),
    (b"1y/08/2009 14:05:09 8712 8715\n", 1, "Date", "'2009081y' is not a valid integer value"),
    (b"18/08/2009 14:05:09 8712 8715\n" * 3 + b"18/08/2009 14:05:09 8712 \xff9\n", 4, "Value2",
     "'\\xff9' is not a valid integer value"),
    (b"18/08/2009 14:05:09 8712 8715\n\n", 2, "Date", "'' is not a valid integer value"),
    (b"18/08/2009 14:m5:09 8712 8715", 1, "Seconds", "'m5' is not a valid integer value"),
])
def test_a_failing_line_raises_korpacks_message_with_its_line_and_field(
        workdir, text, line, field, message):
    with pytest.raises(korpack.ConvertError) as raised:
        korpack.read_asc(text)
    error = raised.value
    assert isinstance(error, ValueError)
    assert (str(error), error.line, error.field, error.record) == (message, line, field, None)
    # The program reports the same message.
    (workdir / "t.asc").write_bytes(text)
    program = run_program("korpack", "t", workdir)
    assert program.returncode == 1
    assert program.stderr.decode("ascii", "backslashreplace").splitlines()[1] == message + "."
    # A file fails in the same way.
    with pytest.raises(korpack.ConvertError) as from_file:
        korpack.read_asc(workdir / "t.asc")
    assert (str(from_file.value), from_file.value.line) == (message, line)


def test_a_large_file_is_read_in_pieces_as_korpack_reads_it(workdir):
    # Far more than one read of the reader: lines of changing layouts, so that reads end inside
    # lines of every kind.
    rng = np.random.default_rng(7)
    values = rng.integers(-99999, 999999999, size=(400_000, 2))
    lines = [f"18/08/2009 {i % 24:02}:{i % 60:02}:{(i * 7) % 60:02} {a} {b}"
             for i, (a, b) in enumerate(values)]
    text = ("\r\n".join(lines[:200_000]) + "\n" + "\n".join(lines[200_000:])).encode()
    (workdir / "large.asc").write_bytes(text)
    assert run_program("korpack", "large", workdir).returncode == 0
    got = korpack.read_asc(workdir / "large.asc")
    assert len(got) == 400_000
    assert got.tobytes() == (workdir / "large.fxh").read_bytes()


def test_write_asc_gives_kordumps_bytes(workdir):
    expected_records = korpack.read_asc(MIXED_TEXT)
    korpack.write_fxh(workdir / "mixed.fxh", expected_records)
    env = dict(os.environ, LC_ALL="C")
    assert run_program("kordump", "mixed", workdir, env).returncode == 0
    kordump_text = (workdir / "mixed.asc").read_bytes()
    korpack.write_asc(workdir / "round.asc", expected_records)
    assert (workdir / "round.asc").read_bytes() == kordump_text
    # The round trip: the text reads back into the same records.
    assert korpack.read_asc(workdir / "round.asc").tobytes() == expected_records.tobytes()


def test_write_asc_in_the_locale_writes_what_kordump_writes_there(workdir, locales, monkeypatch):
    monkeypatch.setenv("LOCPATH", str(locales))
    monkeypatch.setenv("LC_ALL", "en_US.UTF-8")
    data = records((20090818, 50709, 8712, 8715), (20090818, 3600, 1, 2))
    korpack.write_fxh(workdir / "t.fxh", data)
    assert run_program("kordump", "t", workdir, dict(os.environ)).returncode == 0
    before = locale.setlocale(locale.LC_TIME)
    korpack.write_asc(workdir / "locale.asc", data, time_format="locale")
    # The interpreter's own time locale is as it was.
    assert locale.setlocale(locale.LC_TIME) == before
    written = (workdir / "locale.asc").read_bytes()
    assert written == (workdir / "t.asc").read_bytes()
    assert b"PM" in written.upper()
    korpack.write_asc(workdir / "round.asc", data)
    assert (workdir / "round.asc").read_bytes() == (b"18/08/2009 14:05:09 8712 8715\r\n"
                                                     b"18/08/2009 01:00:00 1 2\r\n")


@pytest.mark.parametrize("refused", [0, 1, 4095, 4096, 5000])
def test_a_refused_seconds_count_leaves_the_complete_lines_before_it(workdir, refused):
    data = np.zeros(6000, dtype=korpack.RECORD_DTYPE)
    data["Date"] = 20090818
    data["Seconds"] = np.arange(6000) % 86400
    data["Value1"] = np.arange(6000)
    data["Seconds"][refused] = 86400
    data["Seconds"][refused + 1] = -1
    with pytest.raises(korpack.ConvertError) as raised:
        korpack.write_asc(workdir / "t.asc", data)
    error = raised.value
    assert str(error) == f"record {refused}: Invalid argument to time encode"
    assert (error.record, error.field, error.line) == (refused, "Seconds", None)
    korpack.write_asc(workdir / "before.asc", data[:refused])
    assert (workdir / "t.asc").read_bytes() == (workdir / "before.asc").read_bytes()
    assert len(korpack.read_asc(workdir / "t.asc")) == refused


def test_write_asc_refuses_another_time_format(workdir):
    with pytest.raises(ValueError, match="time_format"):
        korpack.write_asc(workdir / "t.asc", records((20090818, 0, 1, 2)), time_format="24h")
    assert not (workdir / "t.asc").exists()


def test_read_asc_leaves_the_interpreter_free_while_it_waits_and_converts(workdir):
    # A FIFO that another thread of the same interpreter fills: the read must let that thread
    # run, while it waits for the FIFO and while it converts. Run apart, so that a lock held
    # ends the case at the bound instead of hanging it.
    fifo = workdir / "live.asc"
    os.mkfifo(fifo)
    script = textwrap.dedent(f"""
        import threading, korpack
        def feed():
            with open({str(fifo)!r}, "wb") as out:
                for i in range(1000):
                    out.write(b"18/08/2009 14:05:09 %d 8715\\r\\n" % i)
        writer = threading.Thread(target=feed)
        writer.start()
        got = korpack.read_asc({str(fifo)!r})
        writer.join()
        print(len(got), got["Value1"][-1])
    """)
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, timeout=60,
                          env=dict(os.environ), check=False)
    assert (done.returncode, done.stdout, done.stderr) == (0, b"1000 999\n", b"")
