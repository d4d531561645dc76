"""Plumbing as a shell or a script builds it: standard output redirected onto a file of the
conversion, FIFOs as outputs and as record inputs, a stop that comes as an input opens, an
input rewritten under a run that ends at a Ctrl-Z, and a program started by another name.

Nothing here is timed: each case waits for a state it can see (a FIFO's other end, a file's
size, a process blocked in a write) before it acts, and every wait has a deadline of its own,
so that a broken program fails the case instead of hanging the suite."""

import errno
import os
import shutil
import signal
import struct
import subprocess
import termios
import time
import tty

import harness
from harness import REPORT_PATTERN, BlackBoxCase, blocked_in_pipe, file_position, progress, read_pipe, \
    size_of, wait_until

DEADLINE = 30


def lines_and_records(count, base):
    """`count` lines of one width, CR LF ended, and their records; `base` sets the values."""
    rows = [(20090818, i % 86400, base + i, base + 2 * i) for i in range(count)]
    text = b"".join(b"18/08/2009 %02d:%02d:%02d %07d %07d\r\n" % (
        s // 3600, s % 3600 // 60, s % 60, v1, v2) for _, s, v1, v2 in rows)
    return text, b"".join(struct.pack("<4i", *row) for row in rows)


def record_of_line(line):
    """The record of a line in the form lines_and_records writes."""
    date, clock, value1, value2 = line.split()
    day, month, year = date.split(b"/")
    hours, minutes, seconds = clock.split(b":")
    return struct.pack("<4i", int(year + month + day),
                       int(hours) * 3600 + int(minutes) * 60 + int(seconds),
                       int(value1), int(value2))


LINE = b"18/08/2009 14:05:09 8712 8715\r\n"
RECORD = struct.pack("<4i", 20090818, 50709, 8712, 8715)
BAD_RECORD = struct.pack("<4i", 20090818, 86400, 1, 2)  # Seconds outside a day


class Plumbing(BlackBoxCase):

    def setUp(self):
        super().setUp()
        self.requirePlatform("posix", "shell redirections, FIFOs, strace and /proc are POSIX's")

    def command(self, program, *args):
        return harness.TARGET.launcher + [harness.TARGET.programs[program]] + list(args)

    def start(self, program, *args, stdout=subprocess.PIPE):
        return subprocess.Popen(self.command(program, *args), cwd=self.dir,
                                env=harness.base_env(), stdin=subprocess.DEVNULL,
                                stdout=stdout, stderr=subprocess.PIPE)

    def finish(self, process):
        stdout, stderr = process.communicate(timeout=DEADLINE)
        return harness.Result(process.returncode, stdout or b"", stderr)

    def clear(self):
        for entry in os.listdir(self.dir):
            os.remove(self.path(entry))

    # --- standard output onto a file of the conversion ---------------------------------------

    def test_standard_output_onto_the_input_fails_and_changes_nothing(self):
        # >> would append the progress line to the input, 1<> overwrite its start, > leaves it
        # as the shell emptied it. Each fails with 32 before the output is created or emptied.
        for program, args, name, content, output in (
                ("korpack", ["a"], "a.asc", LINE * 3, "a.fxh"),
                ("kordump", ["-p", "b"], "b.fxh", RECORD * 3, "b.asc"),
                ("kordump", ["b"], "b.fxh", RECORD * 3, "b.asc")):
            for redirection, kept in ((">>", content), ("1<>", content), (">", b"")):
                with self.subTest(program=program, args=args, redirection=redirection):
                    self.clear()
                    self.write(name, content)
                    self.write(output, b"earlier output")
                    result = self.run_program(program, *args,
                                              shell_wrap='exec "$@" %s %s' % (redirection, name))
                    self.assertReport(result, program, "EInOutError", "I/O error 32.")
                    self.assertEqual(self.read(name), kept)
                    self.assertEqual(self.read(output), b"earlier output")

    def test_a_character_device_on_both_sides_is_no_match(self):
        # An output name linked to /dev/null, or to the terminal that standard output is, is
        # the same device as standard output, but what goes out to it does not come back: the
        # run converts. On the terminal (raw, so that no byte is changed) the progress line
        # comes first, then what the output got.
        for program, name, content, output, written in (
                ("korpack", "a.asc", LINE, "a.fxh", RECORD),
                ("kordump", "b.fxh", RECORD, "b.asc", LINE)):
            with self.subTest(program=program, device="/dev/null"):
                self.clear()
                self.write(name, content)
                os.symlink("/dev/null", self.path(output))
                result = self.run_program(program, name, shell_wrap='exec "$@" >/dev/null')
                self.assertOutcome(result, 0)
                self.assertEqual(os.readlink(self.path(output)), "/dev/null")
            with self.subTest(program=program, device="terminal"):
                self.clear()
                self.write(name, content)
                master, slave = os.openpty()
                try:
                    tty.setraw(slave, termios.TCSANOW)
                    os.symlink(os.ttyname(slave), self.path(output))
                    process = self.start(program, name, stdout=slave)
                    os.close(slave)
                    slave = None
                    expected = progress(name, output) + written
                    self.assertEqual(read_pipe(master, "the terminal's text", DEADLINE,
                                               size=len(expected)), expected)
                    self.assertOutcome(self.finish(process), 0)
                finally:
                    os.close(master)
                    if slave is not None:
                        os.close(slave)

    def test_standard_output_onto_a_later_input_leaves_it_untouched(self):
        # The first match converts; the second is the file standard output appends to, and not
        # even the progress text held back for standard output reaches it.
        for program, inputs, content, outputs in (
                ("korpack", ("f1.asc", "f2.asc"), LINE, ("f1.fxh", "f2.fxh")),
                ("kordump", ("f1.fxh", "f2.fxh"), RECORD, ("f1.asc", "f2.asc"))):
            with self.subTest(program=program):
                self.clear()
                for name in inputs:
                    self.write(name, content)
                self.write(outputs[1], b"earlier output")
                result = self.run_program(program, "f*", shell_wrap='exec "$@" >> ' + inputs[1])
                self.assertReport(result, program, "EInOutError", "I/O error 32.")
                self.assertEqual(self.read(inputs[1]), content)
                self.assertEqual(self.read(outputs[1]), b"earlier output")
                self.assertEqual(self.read(outputs[0]), LINE if program == "kordump" else RECORD)

    def test_a_fifo_that_is_standard_output_and_the_output_fails(self):
        # As with cat a.fxh > got & korpack a > a.fxh: the reader would get the records and the
        # progress text mixed. The run fails with 32 and the reader gets nothing.
        for program, args, name, content, output in (
                ("korpack", ["a"], "a.asc", LINE, "a.fxh"),
                ("kordump", ["-p", "b"], "b.fxh", RECORD, "b.asc"),
                ("kordump", ["b"], "b.fxh", RECORD, "b.asc")):
            with self.subTest(program=program, args=args):
                self.clear()
                self.write(name, content)
                os.mkfifo(self.path(output))
                # The test's own reader first, so that opening the writing end does not wait.
                reader = os.open(self.path(output), os.O_RDONLY | os.O_NONBLOCK)
                try:
                    writer = os.open(self.path(output), os.O_WRONLY)
                    try:
                        result = self.run_program(program, *args, stdout=writer,
                                                  timeout=DEADLINE)
                    finally:
                        os.close(writer)
                    # Every writer is gone: the reads give what the FIFO holds, then the end.
                    got = read_pipe(reader, "what the FIFO holds")
                finally:
                    os.close(reader)
                self.assertReport(result, program, "EInOutError", "I/O error 32.")
                self.assertEqual(got, b"")
                self.assertEqual(self.read(name), content)

    # --- a FIFO of records ---------------------------------------------------------------------

    def open_writer(self, name, process):
        """Opens the FIFO `name` for writing once the program has opened it for reading."""
        path = self.path(name)
        deadline = time.monotonic() + DEADLINE
        while True:
            try:
                fd = os.open(path, os.O_WRONLY | os.O_NONBLOCK)
                break
            except OSError as error:
                if error.errno != errno.ENXIO:
                    raise
            if process.poll() is not None or time.monotonic() > deadline:
                raise AssertionError("the program did not open the FIFO for reading")
            time.sleep(0.01)
        os.set_blocking(fd, True)
        return fd

    def test_a_fifo_of_records_is_read_as_its_records_arrive(self):
        # One record is sent and the FIFO held open: its line shows in the text file and on
        # standard output while the program waits for more. Then a record in two pieces and 5
        # bytes of a record that never ends; the 5 bytes are ignored.
        os.mkfifo(self.path("live.fxh"))
        records = [struct.pack("<4i", 20090818, 50709 + i, 8712 + i, -i) for i in range(3)]
        lines = [b"18/08/2009 14:05:%02d %d %d\r\n" % (9 + i, 8712 + i, -i) for i in range(3)]
        process = self.start("kordump", "-p", "live")
        try:
            writer = self.open_writer("live.fxh", process)
            try:
                os.write(writer, records[0])
                wait_until(lambda: size_of(self.path("live.asc")) >= len(lines[0])
                           or process.poll() is not None, "the first record's line")
                self.assertEqual(self.read("live.asc"), lines[0])
                os.write(writer, records[1][:7])
                os.write(writer, records[1][7:] + records[2] + b"\x01\x02\x03\x04\x05")
            finally:
                os.close(writer)
            result = self.finish(process)
        finally:
            if process.poll() is None:
                process.kill()
                process.communicate(timeout=DEADLINE)
        self.assertOutcome(result, 0, progress("live.fxh", "live.asc") + b"".join(lines))
        self.assertEqual(self.read("live.asc"), b"".join(lines))

    # --- a stop as an input opens ------------------------------------------------------------

    def test_a_stop_during_the_open_of_an_input_creates_no_output(self):
        # SIGTERM arrives as the open of the second input returns: its existing output stays
        # as it was and no progress line names it; the first match is complete.
        if shutil.which("strace") is None:
            self.skipTest("needs strace to deliver a signal at the open of an input")
        for program, inputs, content, outputs, converted in (
                ("korpack", ("f1.asc", "f2.asc"), LINE, ("f1.fxh", "f2.fxh"), RECORD),
                ("kordump", ("f1.fxh", "f2.fxh"), RECORD, ("f1.asc", "f2.asc"), LINE)):
            with self.subTest(program=program):
                self.clear()
                for name in inputs:
                    self.write(name, content)
                self.write(outputs[1], b"earlier output")
                command = ["strace", "--quiet=attach,personality,path-resolution", "-f", "-o",
                           "/dev/null",
                           "-P", inputs[1], "-e", "trace=openat",
                           "-e", "inject=openat:signal=SIGTERM"] + self.command(program, "f*")
                completed = subprocess.run(command, cwd=self.dir, env=harness.base_env(),
                                           stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                           stderr=subprocess.PIPE, timeout=DEADLINE)
                self.assertEqual((completed.returncode, completed.stdout, completed.stderr),
                                 (-signal.SIGTERM, progress(inputs[0], outputs[0]), b""))
                self.assertEqual(self.read(outputs[0]), converted)
                self.assertEqual(self.read(outputs[1]), b"earlier output")

    # --- an input rewritten under the run, ending at a Ctrl-Z ----------------------------------

    def test_input_rewritten_to_the_same_size_ending_at_a_ctrl_z_fails(self):
        # korpack is held in a write to a record output that is a FIFO of the test's own. The
        # test then empties the input and writes a new text of the same size; both texts end
        # in a line that a Ctrl-Z closes. The run fails with 32 at the Ctrl-Z; the lines ended
        # by a line feed, read partly from either text, give their records; the last gives none.
        old, _ = lines_and_records(40000, 1000000)
        new, _ = lines_and_records(40000, 5000000)
        old, new = old[:-2] + b"\x1a", new[:-2] + b"\x1a"
        self.write("t.asc", old)
        os.mkfifo(self.path("t.fxh"))
        process = self.start("korpack", "t")
        try:
            records = os.open(self.path("t.fxh"), os.O_RDONLY | os.O_NONBLOCK)
            try:
                os.set_blocking(records, True)
                wait_until(lambda: blocked_in_pipe(process.pid, "write")
                           or process.poll() is not None, "a blocked record write")
                position = file_position(process.pid, self.path("t.asc"))
                with open(self.path("t.asc"), "r+b") as text:
                    text.truncate(0)
                    text.write(new)
                received = read_pipe(records, "the records, up to the end of the run")
            finally:
                os.close(records)
            result = self.finish(process)
        finally:
            if process.poll() is None:
                process.kill()
                process.communicate(timeout=DEADLINE)
        self.assertReport(result, "korpack", "EInOutError", "I/O error 32.",
                          stdout=progress("t.asc", "t.fxh"))
        seen = old[:position] + new[position:]
        closed_lines = seen[:seen.rindex(b"\n") + 1].splitlines()
        self.assertEqual(received, b"".join(record_of_line(line) for line in closed_lines))

    # --- the report's module -----------------------------------------------------------------

    def test_the_report_names_the_program_as_started(self):
        # A link named kp to korpack reports kp; a start without a name of its own reports the
        # program file.
        if harness.TARGET.launcher:
            self.skipTest("the name a program is started by is the launcher's to give")
        self.write("a.asc", b"18/08/2009 14:05:09 8712 8715 1\r\n")
        self.write("b.fxh", BAD_RECORD)
        os.symlink(harness.TARGET.programs["korpack"], self.path("kp"))
        os.symlink(harness.TARGET.programs["kordump"], self.path("kd"))
        for started, executable, argument, module in (
                ("./kp", self.path("kp"), "a", b"kp"),
                ("kp", self.path("kp"), "a", b"kp"),
                ("./kd", self.path("kd"), "b", b"kd"),
                ("", harness.TARGET.programs["korpack"], "a", b"korpack"),
                ("", self.path("kd"), "b", b"kordump")):
            with self.subTest(started=started, executable=executable):
                completed = subprocess.run(harness.TARGET.launcher + [started, argument],
                                           executable=executable, cwd=self.dir,
                                           env=harness.base_env(), stdin=subprocess.DEVNULL,
                                           stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                           timeout=DEADLINE)
                self.assertEqual(completed.returncode, 1, completed.stderr)
                match = REPORT_PATTERN.match(completed.stderr)
                self.assertIsNotNone(match, completed.stderr)
                self.assertEqual(match.group(2), module)
