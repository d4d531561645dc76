"""A stop that meets a full pipe, and what pipes and FIFOs carry: once a stop is requested no
write waits for a reader, so one signal ends the run however full its outputs are; and a pipe
or a FIFO only ever gets whole records and complete lines, so its reader never sees a cut one,
however the run ends.

Nothing here is timed. Each case waits for a state it can see (a process blocked in a read or
a write of a pipe, a file's size) before it acts, and every wait has its own bound, so that a
program that does not end fails its case at once instead of hanging the suite."""

import fcntl
import os
import select
import signal
import socket
import subprocess
import termios
import threading
import tty

import harness
from harness import BlackBoxCase, blocked_in_pipe, history, progress, read_pipe, wait_until

BOUND = 30  # seconds any one wait may take before the case fails


def signal_pending(pid, number):
    """True while the signal is sent to the process and not yet taken by it."""
    try:
        with open("/proc/%d/status" % pid) as f:
            fields = dict(line.split(":", 1) for line in f if ":" in line)
    except FileNotFoundError:
        return False
    bit = 1 << (number - 1)
    return any(int(fields[name], 16) & bit for name in ("SigPnd", "ShdPnd") if name in fields)


def full_pipe():
    """A pipe of the test's own whose write end takes nothing more; gives (read end, write end,
    the bytes in it). The write end is blocking again when the program gets it."""
    read_end, write_end = os.pipe()
    flags = fcntl.fcntl(write_end, fcntl.F_GETFL)
    fcntl.fcntl(write_end, fcntl.F_SETFL, flags | os.O_NONBLOCK)
    filled = 0
    try:
        while True:
            filled += os.write(write_end, b"f" * 4096)
    except BlockingIOError:
        pass
    fcntl.fcntl(write_end, fcntl.F_SETFL, flags)
    return read_end, write_end, filled


def blocked_in(pid, wchan):
    """True while the process sleeps in the kernel function `wchan` (a socket's or a
    terminal's wait for room)."""
    try:
        with open("/proc/%d/wchan" % pid) as f:
            return harness.process_state(pid) == "S" and f.read() == wchan
    except FileNotFoundError:
        return False


def read_all_of(fd):
    """What a socket or a terminal whose other end is closed still carries."""
    received = b""
    while select.select([fd], [], [], 0)[0]:
        try:
            part = os.read(fd, 65536)
        except OSError:  # a terminal whose other side is closed
            break
        if not part:
            break
        received += part
    return received


def read_all(fd):
    """Everything the pipe or FIFO still carries, up to its end; closes it."""
    try:
        return read_pipe(fd, "the rest of what the pipe carries")
    finally:
        os.close(fd)


class StopsAndPipes(BlackBoxCase):

    def setUp(self):
        super().setUp()
        self.requirePlatform("posix", "FIFOs, signals and /proc are POSIX's")
        self.processes = []

    def tearDown(self):
        # A program that a case gave up on is not left behind.
        for process in self.processes:
            if process.poll() is None:
                process.kill()
                process.wait(BOUND)
        super().tearDown()

    def start(self, program, *args, stdout, stderr=subprocess.DEVNULL):
        command = harness.TARGET.launcher + [harness.TARGET.programs[program]] + list(args)
        process = subprocess.Popen(command, cwd=self.dir, env=harness.base_env(),
                                   stdin=subprocess.DEVNULL, stdout=stdout, stderr=stderr)
        self.processes.append(process)
        return process

    def assertEndsAtOnce(self, process, number):
        """Sends the signal; the program then ends without being seen blocked in another write
        of a pipe. Gives its exit code."""
        process.send_signal(number)
        wait_until(lambda: process.poll() is not None or (
            not signal_pending(process.pid, number) and blocked_in_pipe(process.pid, "write")),
            "the program to end, or to take the signal and block in a write")
        self.assertIsNotNone(process.poll(), "blocked in a write of a pipe after the signal")
        return process.returncode

    def live_writer(self, name, text):
        """A thread of the test's own that opens the FIFO `name`, sends `text` and keeps it open
        until the returned event is set."""
        done = threading.Event()

        def send():
            with open(self.path(name), "wb", buffering=0) as fifo:
                fifo.write(text)
                done.wait(BOUND)

        thread = threading.Thread(target=send, daemon=True)
        thread.start()
        self.addCleanup(thread.join, BOUND)
        self.addCleanup(done.set)
        return done

    def fifo_reader(self, name):
        """The read end of a new FIFO `name`, open before the program opens it to write."""
        os.mkfifo(self.path(name))
        fd = os.open(self.path(name), os.O_RDONLY | os.O_NONBLOCK)
        os.set_blocking(fd, True)
        return fd

    # --- a stop that meets a full pipe ---------------------------------------------------------

    def test_korpack_stopped_while_its_standard_output_is_a_full_pipe(self):
        # korpack waits for more of a live input; its progress line is still in the buffer and
        # its standard output is a pipe that nobody reads. SIGTERM ends it by that signal at
        # once: the buffer's text is given up, and the records of the lines sent are kept.
        os.mkfifo(self.path("live.asc"))
        text, data = history(3)
        self.live_writer("live.asc", text)
        read_end, write_end, filled = full_pipe()
        process = self.start("korpack", "live", stdout=write_end)
        os.close(write_end)
        wait_until(lambda: os.path.exists(self.path("live.fxh")) and
                   os.path.getsize(self.path("live.fxh")) == len(data) and
                   blocked_in_pipe(process.pid, "read"), "the records and a read that waits")
        self.assertEqual(self.assertEndsAtOnce(process, signal.SIGTERM), -signal.SIGTERM)
        self.assertEqual(read_all(read_end), b"f" * filled)
        self.assertEqual(self.read("live.fxh"), data)

    def test_kordump_stopped_while_it_waits_on_a_fifo_output(self):
        # kordump writes x.asc, a FIFO that the test holds open and does not read, until it
        # waits; its standard output is a full pipe as well. SIGTERM ends it at once, and the
        # FIFO has carried complete lines only.
        text, data = history(20000)
        self.write("x.fxh", data)
        fifo = self.fifo_reader("x.asc")
        read_end, write_end, filled = full_pipe()
        process = self.start("kordump", "x", stdout=write_end)
        os.close(write_end)
        wait_until(lambda: blocked_in_pipe(process.pid, "write"), "a write to the FIFO that waits")
        self.assertEqual(self.assertEndsAtOnce(process, signal.SIGTERM), -signal.SIGTERM)
        self.assertEqual(read_all(read_end), b"f" * filled)
        carried = read_all(fifo)
        self.assertTrue(carried.endswith(b"\r\n"), carried[-40:])
        self.assertEqual(carried, text[:len(carried)])

    def test_a_stop_that_cuts_the_failure_report_short_does_not_wait_again(self):
        # korpack fails on its second line; standard error is a full pipe, so the report waits.
        # SIGTERM cuts it short, and the report's closing line end is not waited on either: the
        # program ends with the failure's exit code, its report given up.
        text, _ = history(1)
        self.write("bad.asc", text + b"18/08/2009 14:05:09 8712\r\n")
        read_end, write_end, filled = full_pipe()
        process = self.start("korpack", "bad", stdout=subprocess.DEVNULL, stderr=write_end)
        os.close(write_end)
        wait_until(lambda: blocked_in_pipe(process.pid, "write"), "the report's write that waits")
        self.assertEqual(self.assertEndsAtOnce(process, signal.SIGTERM), 1)
        self.assertEqual(read_all(read_end), b"f" * filled)
        self.assertEqual(len(self.read("bad.fxh")), 16)

    def test_a_stop_gives_up_a_write_to_a_socket_or_a_terminal_that_waits(self):
        # kordump -p echoes to a socket or a terminal (raw) whose reader never reads, until a
        # write waits for room; SIGTERM ends it by that signal at once, the write given up, and
        # the text file holds the whole lines the echo carried.
        text, data = history(20000)
        self.write("x.fxh", data)
        for kind in ("socket", "terminal"):
            with self.subTest(stdout=kind):
                if kind == "socket":
                    ours, theirs = (end.detach() for end in socket.socketpair())
                    waits = "sock_alloc_send_pskb"
                else:
                    ours, theirs = os.openpty()
                    tty.setraw(theirs, termios.TCSANOW)
                    waits = "wait_woken"
                try:
                    process = self.start("kordump", "-p", "x", stdout=theirs)
                    os.close(theirs)
                    theirs = None
                    wait_until(lambda: blocked_in(process.pid, waits), "an echo write that waits")
                    process.send_signal(signal.SIGTERM)
                    self.assertEqual(process.wait(BOUND), -signal.SIGTERM,
                                     "still waiting after the signal")
                    echoed = read_all_of(ours)
                finally:
                    os.close(ours)
                    if theirs is not None:
                        os.close(theirs)
                # The write cut short may leave a part of a line on a socket or a terminal
                # (only a pipe takes whole pieces); the text file keeps the whole lines.
                head = progress("x.fxh", "x.asc")
                self.assertEqual(echoed[:len(head)], head)
                lines = echoed[len(head):]
                self.assertLess(len(lines), len(text))
                self.assertEqual(self.read("x.asc"), lines[:lines.rfind(b"\r\n") + 2])
                self.assertEqual(lines, text[:len(lines)])

    # --- pipes and FIFOs carry whole lines -----------------------------------------------------

    def test_a_fifo_output_with_a_slow_reader_gets_complete_lines(self):
        # The test reads x.asc, a FIFO, a little at a time; each time kordump waits for it, and
        # after the last SIGTERM ends the run. What the reader got is complete lines, whether
        # it takes a part of a line's worth, a page or more between the waits.
        text, data = history(20000)
        self.write("x.fxh", data)
        fifo = self.fifo_reader("x.asc")
        process = self.start("kordump", "x", stdout=subprocess.DEVNULL)
        got = b""
        for step in (17, 4096, 10000, 70000):
            wait_until(lambda: blocked_in_pipe(process.pid, "write"), "a write to the FIFO that waits")
            got += os.read(fifo, step)
        wait_until(lambda: blocked_in_pipe(process.pid, "write"), "a write to the FIFO that waits")
        self.assertEqual(self.assertEndsAtOnce(process, signal.SIGTERM), -signal.SIGTERM)
        got += read_all(fifo)
        self.assertLess(len(got), len(text))
        self.assertTrue(got.endswith(b"\r\n"), got[-40:])
        self.assertEqual(got, text[:len(got)])

    def test_the_echo_on_a_pipe_with_a_slow_reader_gets_complete_lines(self):
        # kordump -p x | slow reader: the test reads a page of the echo, kordump waits again,
        # and SIGTERM ends the run. The echo after the progress line is complete lines, the
        # same as the text file holds.
        text, data = history(20000)
        self.write("x.fxh", data)
        read_end, write_end = os.pipe()
        process = self.start("kordump", "-p", "x", stdout=write_end)
        os.close(write_end)
        wait_until(lambda: blocked_in_pipe(process.pid, "write"), "an echo write that waits")
        first = os.read(read_end, 5000)
        wait_until(lambda: blocked_in_pipe(process.pid, "write"), "an echo write that waits again")
        self.assertEqual(self.assertEndsAtOnce(process, signal.SIGTERM), -signal.SIGTERM)
        echoed = first + read_all(read_end)
        head = progress("x.fxh", "x.asc")
        self.assertEqual(echoed[:len(head)], head)
        lines = echoed[len(head):]
        self.assertTrue(lines.endswith(b"\r\n"), lines[-40:])
        self.assertEqual(lines, text[:len(lines)])
        self.assertEqual(self.read("x.asc"), lines)
