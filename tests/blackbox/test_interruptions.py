"""Interruptions, live inputs and other processes: a run ended by a signal keeps every whole
record and complete line it converted, a live input shows its records as they arrive, and an
input that another process changes while it is read is refused.

Nothing here is timed: each case waits for a state it can see (a file's size, a process
blocked in a write, a read position) before it acts, and a deadline only keeps a broken
program from hanging the suite."""

import os
import signal
import struct
import subprocess
import threading
import time

import harness
from harness import BlackBoxCase, progress

DEADLINE = 60


def history(count, first=0):
    """`count` valid lines and the records they give."""
    rows = [(20090818, (first + i) % 86400, 8712 + i, -(first + i)) for i in range(count)]
    text = b"".join(b"18/08/2009 %02d:%02d:%02d %d %d\r\n" % (
        s // 3600, s % 3600 // 60, s % 60, v1, v2) for _, s, v1, v2 in rows)
    return text, b"".join(struct.pack("<4i", *row) for row in rows)


def wait_until(condition, what):
    deadline = time.monotonic() + DEADLINE
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError("gave up waiting for " + what)
        time.sleep(0.01)


def blocked_in_pipe_write(pid):
    with open("/proc/%d/stat" % pid) as f:
        state = f.read().rsplit(")", 1)[1].split()[0]
    with open("/proc/%d/wchan" % pid) as f:
        wchan = f.read()
    return state == "S" and "pipe" in wchan


def size_of(path):
    return os.path.getsize(path) if os.path.exists(path) else -1


class Interruptions(BlackBoxCase):

    def setUp(self):
        super().setUp()
        self.requirePlatform("posix", "FIFOs, signals and /proc are POSIX's")

    def start(self, program, *args, stdout=subprocess.PIPE, ignore=()):
        """Starts a program in the working directory; `ignore` names signals it starts with
        ignored, as under nohup."""
        command = harness.TARGET.launcher + [harness.TARGET.programs[program]] + list(args)

        def ignore_signals():
            for number in ignore:
                signal.signal(number, signal.SIG_IGN)

        return subprocess.Popen(command, cwd=self.dir, env=harness.base_env(),
                                stdin=subprocess.DEVNULL, stdout=stdout, stderr=subprocess.PIPE,
                                preexec_fn=ignore_signals)

    def live_writer(self, name, text):
        """A process of the test's own that opens the FIFO `name`, sends `text` and keeps it open
        until the returned event is set."""
        done = threading.Event()

        def send():
            with open(self.path(name), "wb", buffering=0) as fifo:
                fifo.write(text)
                done.wait(DEADLINE)

        thread = threading.Thread(target=send, daemon=True)
        thread.start()
        return done, thread

    def finish(self, process):
        stdout, stderr = process.communicate(timeout=DEADLINE)
        return process.returncode, stdout, stderr

    def test_live_input_shows_its_records_and_a_signal_keeps_them(self):
        # The writer sends N lines and waits; the records appear while it waits, and a signal
        # then ends the run by that signal (128 + n as a shell shows it) with exactly N records
        # and no report.
        for number, lines in ((signal.SIGTERM, 3), (signal.SIGINT, 5000), (signal.SIGHUP, 1)):
            with self.subTest(signal=number):
                for entry in os.listdir(self.dir):
                    os.remove(self.path(entry))
                os.mkfifo(self.path("live.asc"))
                text, data = history(lines)
                done, writer = self.live_writer("live.asc", text)
                process = self.start("korpack", "live")
                try:
                    wait_until(lambda: size_of(self.path("live.fxh")) == len(data),
                               "the records of the lines sent")
                    process.send_signal(number)
                    code, stdout, stderr = self.finish(process)
                finally:
                    done.set()
                    writer.join(DEADLINE)
                self.assertEqual((code, stdout, stderr),
                                 (-number, progress("live.asc", "live.fxh"), b""))
                self.assertEqual(self.read("live.fxh"), data)

    def test_live_input_that_ends_converts_every_line(self):
        os.mkfifo(self.path("live.asc"))
        text, data = history(10)
        done, writer = self.live_writer("live.asc", text)
        process = self.start("korpack", "live")
        wait_until(lambda: size_of(self.path("live.fxh")) == len(data), "the records")
        done.set()
        writer.join(DEADLINE)
        self.assertEqual(self.finish(process), (0, progress("live.asc", "live.fxh"), b""))
        self.assertEqual(self.read("live.fxh"), data)

    def test_a_signal_ignored_from_the_start_stays_ignored(self):
        # As under nohup: a hangup does not end the run, which converts its input to the end.
        os.mkfifo(self.path("live.asc"))
        text, data = history(4)
        done, writer = self.live_writer("live.asc", text)
        process = self.start("korpack", "live", ignore=(signal.SIGHUP,))
        wait_until(lambda: size_of(self.path("live.fxh")) == len(data), "the records")
        process.send_signal(signal.SIGHUP)
        more, more_data = history(2, first=4)
        # The program is still there to read what comes next.
        with open(self.path("live.asc"), "wb", buffering=0) as second:
            done.set()
            writer.join(DEADLINE)
            second.write(more)
        self.assertEqual(self.finish(process), (0, progress("live.asc", "live.fxh"), b""))
        self.assertEqual(self.read("live.fxh"), data + more_data)

    def test_a_signal_while_waiting_for_a_writer_creates_no_output(self):
        # Opening a FIFO waits for its writer; the input is opened before the output is made.
        os.mkfifo(self.path("live.asc"))
        process = self.start("korpack", "live")
        wait_until(lambda: self.waiting_in_open(process.pid), "the program to wait in its open")
        process.send_signal(signal.SIGTERM)
        self.assertEqual(self.finish(process), (-signal.SIGTERM, b"", b""))
        self.assertFalse(self.exists("live.fxh"))

    def waiting_in_open(self, pid):
        with open("/proc/%d/wchan" % pid) as f:
            return f.read() in ("wait_for_partner", "fifo_open")

    def test_echo_blocked_on_an_undrained_pipe(self):
        # kordump -p writes into a pipe that nobody reads until it blocks; a signal then ends
        # it, and the text file holds exactly the complete lines that reached the pipe.
        text, data = history(200000)
        self.write("t.fxh", data)
        for number in (signal.SIGTERM, signal.SIGINT):
            with self.subTest(signal=number):
                read_end, write_end = os.pipe()
                process = self.start("kordump", "-p", "t", stdout=write_end)
                os.close(write_end)
                try:
                    wait_until(lambda: blocked_in_pipe_write(process.pid), "a blocked write")
                    process.send_signal(number)
                    with os.fdopen(read_end, "rb") as pipe:
                        echoed = pipe.read()
                    code = process.wait(timeout=DEADLINE)
                    stderr = process.stderr.read()
                finally:
                    process.stderr.close()
                head = progress("t.fxh", "t.asc")
                self.assertEqual((code, stderr, echoed[:len(head)]), (-number, b"", head))
                kept = self.read("t.asc")
                self.assertTrue(kept.endswith(b"\r\n"))
                self.assertLess(len(kept), len(text))
                self.assertEqual(kept, text[:len(kept)])
                # What the pipe carried after the progress line: the same complete lines, and
                # at most the start of one more, which the interrupted write had passed on.
                lines = echoed[len(head):]
                self.assertEqual(lines[:lines.rfind(b"\r\n") + 2], kept)
                self.assertEqual(self.read("t.fxh"), data)

    def test_input_changed_while_it_is_read(self):
        # korpack is held in a write to a record output that is a FIFO of the test's own, then
        # stopped; the test truncates the input inside a line after the read position, lets
        # the program go on and drains the records. The run fails with 32 and the cut line
        # leaves no record.
        text, data = history(100000)
        self.write("t.asc", text)
        os.mkfifo(self.path("t.fxh"))
        process = self.start("korpack", "t")
        records = open(self.path("t.fxh"), "rb")
        try:
            wait_until(lambda: blocked_in_pipe_write(process.pid), "a blocked record write")
            process.send_signal(signal.SIGSTOP)
            position = self.read_position(process.pid, "t.asc")
            line_starts = [i + 1 for i in range(position, len(text) - 1) if text[i] == 10]
            cut = line_starts[10] + 12  # inside the date and time of a later line
            os.truncate(self.path("t.asc"), cut)
            process.send_signal(signal.SIGCONT)
            received = records.read()
        finally:
            records.close()
        code, stdout, stderr = self.finish(process)
        self.assertReport(harness.Result(code, stdout, stderr), "korpack", "EInOutError",
                          "I/O error 32.", stdout=progress("t.asc", "t.fxh"))
        whole_lines = text[:cut].count(b"\n")
        self.assertEqual(received, data[:16 * whole_lines])

    def read_position(self, pid, name):
        for fd in os.listdir("/proc/%d/fd" % pid):
            if os.readlink("/proc/%d/fd/%s" % (pid, fd)) == self.path(name):
                with open("/proc/%d/fdinfo/%s" % (pid, fd)) as f:
                    return int(f.readline().split()[1])
        raise AssertionError(name + " is not open")
