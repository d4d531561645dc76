"""Ctrl-C while a call waits: SIGINT ends the call with KeyboardInterrupt, as os.read and
open do, whatever it waits in (the open of a FIFO without a writer, a read of a silent writer,
a write to a reader that never reads), and a file being written keeps whole records or
complete lines."""

import os
import signal
import subprocess
import sys
import time

import numpy as np
import pytest

import korpack

# The call runs in a process of its own, which says "ready" just before it starts the call
# and reports how the call ended. Ctrl-C raises KeyboardInterrupt there as in an interactive
# interpreter, even where the suite itself was started with SIGINT ignored (a job that a
# non-interactive shell starts in the background is).
CALLER = r"""
import signal
import sys
import numpy as np
import korpack
signal.signal(signal.SIGINT, signal.default_int_handler)
function, path = sys.argv[1], sys.argv[2]
records = np.zeros(200000, dtype=korpack.RECORD_DTYPE)
records["Date"] = 20090818
records["Seconds"] = np.arange(200000) % 86400
records["Value1"] = np.arange(200000)
print("ready", flush=True)
try:
    if function.startswith("read"):
        getattr(korpack, function)(path)
    else:
        getattr(korpack, function)(path, records)
except KeyboardInterrupt:
    print("KeyboardInterrupt", flush=True)
else:
    print("returned", flush=True)
"""

# Generous: only a guard against a hang, not a claim about speed.
HANG_GUARD_SECONDS = 30


def expected_records():
    records = np.zeros(200000, dtype=korpack.RECORD_DTYPE)
    records["Date"] = 20090818
    records["Seconds"] = np.arange(200000) % 86400
    records["Value1"] = np.arange(200000)
    return records


def wait_until_blocked(process):
    """Waits until the caller, past "ready", sleeps in a system call: its only thread is in
    state S with a kernel wait channel, seen twice in a row."""
    assert process.stdout.readline() == b"ready\n"
    deadline = time.monotonic() + HANG_GUARD_SECONDS
    seen = 0
    while seen < 2:
        assert time.monotonic() < deadline, "the call never blocked"
        with open(f"/proc/{process.pid}/stat") as stat:
            state = stat.read().rsplit(")", 1)[1].split()[0]
        with open(f"/proc/{process.pid}/wchan") as wchan:
            channel = wchan.read().strip()
        seen = seen + 1 if state == "S" and channel not in ("", "0") else 0
        time.sleep(0.01)


def interrupt(process):
    process.send_signal(signal.SIGINT)
    try:
        out, _ = process.communicate(timeout=HANG_GUARD_SECONDS)
    finally:
        process.kill()
    return out


def start(function, path):
    return subprocess.Popen([sys.executable, "-c", CALLER, function, str(path)],
                            stdout=subprocess.PIPE, env=os.environ)


@pytest.fixture
def fifo(workdir):
    path = workdir / "live"
    os.mkfifo(path)
    return path


@pytest.mark.parametrize("function", ["read_asc", "read_fxh"])
def test_sigint_ends_an_open_of_a_fifo_without_a_writer(fifo, function):
    process = start(function, fifo)
    wait_until_blocked(process)
    assert interrupt(process) == b"KeyboardInterrupt\n"


@pytest.mark.parametrize("function, data", [
    ("read_asc", b"18/08/2009 14:05:09 8712 8715\r\n18/08/2009 14:05:10 8712 8716\r\n"),
    ("read_fxh", expected_records()[:3].tobytes()),
])
def test_sigint_ends_a_read_of_a_silent_writer(fifo, function, data):
    process = start(function, fifo)
    # Opened for reading and writing, the FIFO has a writer that never closes it.
    writer = os.open(fifo, os.O_RDWR)
    try:
        os.write(writer, data)
        wait_until_blocked(process)
        assert interrupt(process) == b"KeyboardInterrupt\n"
    finally:
        os.close(writer)


def test_sigint_ends_a_write_to_a_reader_that_never_reads(fifo):
    expected_text = (fifo.parent / "expected.asc")
    korpack.write_asc(expected_text, expected_records())
    for function, unit, expected in [
            ("write_fxh", 16, expected_records().tobytes()),
            ("write_asc", None, expected_text.read_bytes())]:
        # The reader: open for reading (and writing, so that its open does not wait), never read.
        reader = os.open(fifo, os.O_RDWR | os.O_NONBLOCK)
        try:
            process = start(function, fifo)
            wait_until_blocked(process)
            assert interrupt(process) == b"KeyboardInterrupt\n", function
            got = b""
            while True:
                try:
                    piece = os.read(reader, 1 << 16)
                except BlockingIOError:
                    break
                got += piece
        finally:
            os.close(reader)
        # Whole records or complete lines only, the first ones of the records, in order.
        assert got and expected.startswith(got), function
        if unit:
            assert len(got) % unit == 0
        else:
            assert got.endswith(b"\r\n")
