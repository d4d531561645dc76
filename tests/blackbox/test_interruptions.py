"""Interruptions, live inputs and other processes: a run ended by a signal keeps every whole
record and complete line it converted, a live input shows its records as they arrive, and an
input that another process changes while it is read is refused.

Nothing here is timed: each case waits for a state it can see (a file's size, a process
blocked in a write, a read position) before it acts, and every wait has a bound of its own
(harness.wait_until and its kin), so that a broken program fails the case within seconds."""

import os
import pty
import signal
import struct
import tty

from harness import BlackBoxCase, blocked_in_pipe, file_position, finish, history, open_fifo_for_writing, \
    process_state, progress, read_pipe, size_of, wait_until, write_pipe


def with_date(data, date):
    """The records `data` with every Date set to `date`."""
    return b"".join(struct.pack("<i", date) + data[i + 4:i + 16] for i in range(0, len(data), 16))


class Interruptions(BlackBoxCase):

    def setUp(self):
        super().setUp()
        self.requirePlatform("posix", "FIFOs, signals and /proc are POSIX's")

    def live_writer(self, name, text):
        """Opens the FIFO `name` for writing once the program has it open, sends `text` and gives
        the open file, which the case closes to end the input."""
        fifo = open_fifo_for_writing(self.path(name), "the program to open " + name)
        self.addCleanup(fifo.close)
        write_pipe(fifo, text, "the program to read the lines sent")
        return fifo

    def finish(self, process, what="the program to end"):
        result = finish(process, what)
        return result.code, result.stdout, result.stderr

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
                process = self.start("korpack", "live")
                fifo = self.live_writer("live.asc", text)
                wait_until(lambda: size_of(self.path("live.fxh")) == len(data),
                           "the records of the lines sent", process=process)
                process.send_signal(number)
                code, stdout, stderr = self.finish(process, "the program to end by the signal")
                fifo.close()
                self.assertEqual((code, stdout, stderr),
                                 (-number, progress("live.asc", "live.fxh"), b""))
                self.assertEqual(self.read("live.fxh"), data)

    def test_live_input_that_ends_converts_every_line(self):
        os.mkfifo(self.path("live.asc"))
        text, data = history(10)
        process = self.start("korpack", "live")
        fifo = self.live_writer("live.asc", text)
        wait_until(lambda: size_of(self.path("live.fxh")) == len(data), "the records",
                   process=process)
        fifo.close()
        self.assertEqual(self.finish(process, "the program to end with its input"),
                         (0, progress("live.asc", "live.fxh"), b""))
        self.assertEqual(self.read("live.fxh"), data)

    def test_a_signal_ignored_from_the_start_stays_ignored(self):
        # As under nohup: a hangup does not end the run, which converts its input to the end.
        os.mkfifo(self.path("live.asc"))
        text, data = history(4)
        process = self.start("korpack", "live", ignore=(signal.SIGHUP,))
        fifo = self.live_writer("live.asc", text)
        wait_until(lambda: size_of(self.path("live.fxh")) == len(data), "the records",
                   process=process)
        process.send_signal(signal.SIGHUP)
        more, more_data = history(2, first=4)
        # The program is still there to read what comes next; the second writer opens before
        # the first closes, so that the input does not end between them.
        second = self.live_writer("live.asc", more)
        fifo.close()
        second.close()
        self.assertEqual(self.finish(process, "the program to end with its input"),
                         (0, progress("live.asc", "live.fxh"), b""))
        self.assertEqual(self.read("live.fxh"), data + more_data)

    def test_a_signal_while_waiting_for_a_writer_creates_no_output(self):
        # Opening a FIFO waits for its writer; the input is opened before the output is made.
        os.mkfifo(self.path("live.asc"))
        process = self.start("korpack", "live")
        wait_until(lambda: self.waiting_in_open(process.pid), "the program to wait in its open",
                   process=process)
        process.send_signal(signal.SIGTERM)
        self.assertEqual(self.finish(process, "the program to end by the signal"),
                         (-signal.SIGTERM, b"", b""))
        self.assertFalse(self.exists("live.fxh"))

    def waiting_in_open(self, pid):
        with open("/proc/%d/wchan" % pid) as f:
            return f.read() in ("wait_for_partner", "fifo_open")

    def test_echo_blocked_on_an_undrained_pipe(self):
        # kordump -p writes into a pipe that nobody reads until it blocks; a signal then ends
        # it at once, the pipe still full and unread: the write that the stop cut short writes
        # no more. The text file holds exactly the complete lines that reached the pipe.
        text, data = history(200000)
        self.write("t.fxh", data)
        for number in (signal.SIGTERM, signal.SIGINT):
            with self.subTest(signal=number):
                read_end, write_end = os.pipe()
                pipe = os.fdopen(read_end, "rb")
                self.addCleanup(pipe.close)
                process = self.start("kordump", "-p", "t", stdout=write_end)
                os.close(write_end)
                wait_until(lambda: blocked_in_pipe(process.pid, "write"),
                           "the echo to block on the full pipe", process=process)
                process.send_signal(number)
                code, _, stderr = self.finish(process,
                                              "the program to end by the signal, its echo unread")
                echoed = read_pipe(pipe, "the echo")
                head = progress("t.fxh", "t.asc")
                self.assertEqual((code, stderr, echoed[:len(head)]), (-number, b"", head))
                kept = self.read("t.asc")
                self.assertTrue(kept.endswith(b"\r\n"))
                self.assertLess(len(kept), len(text))
                self.assertEqual(kept, text[:len(kept)])
                # What the pipe carried after the progress line: the same complete lines, and
                # at most the start of one more, which the interrupted write had passed on.
                lines = echoed[len(head):]
                self.assertEqual(lines[:len(kept)], kept)
                rest = lines[len(kept):]
                self.assertNotIn(b"\n", rest)
                self.assertEqual(rest, text[len(kept):len(kept) + len(rest)])
                self.assertEqual(self.read("t.fxh"), data)

    def test_input_changed_while_it_is_read(self):
        # korpack is held in a write to a record output that is a FIFO of the test's own, then
        # stopped; the test truncates the input inside a line after the read position, lets
        # the program go on and drains the records. The run fails with 32 and the cut line
        # leaves no record.
        text, data = history(100000)
        self.write("t.asc", text)
        os.mkfifo(self.path("t.fxh"))
        records = self.open_fifo_for_reading("t.fxh")
        process = self.start("korpack", "t")
        self.hold_stopped_in_a_record_write(process)
        position = file_position(process.pid, self.path("t.asc"))
        line_starts = [i + 1 for i in range(position, len(text) - 1) if text[i] == 10]
        cut = line_starts[10] + 12  # inside the date and time of a later line
        os.truncate(self.path("t.asc"), cut)
        process.send_signal(signal.SIGCONT)
        received = read_pipe(records, "the records up to the end of the run")
        self.assertReport(finish(process), "korpack", "EInOutError", "I/O error 32.",
                          stdout=progress("t.asc", "t.fxh"))
        whole_lines = text[:cut].count(b"\n")
        self.assertEqual(received, data[:16 * whole_lines])

    def test_input_rewritten_at_the_same_size_while_it_is_read(self):
        # As above, but the test rewrites the whole input in place with a text of the same
        # size, another date on every line: only the file's times show the change. The run
        # fails with 32, after the records of the old lines up to where the program had read
        # and of the new lines after it.
        text, data = history(100000)
        new_text = text.replace(b"18/08/2009", b"19/08/2009")
        new_data = with_date(data, 20090819)
        self.write("t.asc", text)
        # Times long past, so that the rewrite moves them on any clock's resolution.
        os.utime(self.path("t.asc"), (1250604309, 1250604309))
        os.mkfifo(self.path("t.fxh"))
        records = self.open_fifo_for_reading("t.fxh")
        process = self.start("korpack", "t")
        self.hold_stopped_in_a_record_write(process)
        with open(self.path("t.asc"), "r+b") as f:
            f.write(new_text)
        process.send_signal(signal.SIGCONT)
        received = read_pipe(records, "the records up to the end of the run")
        self.assertReport(finish(process), "korpack", "EInOutError", "I/O error 32.",
                          stdout=progress("t.asc", "t.fxh"))
        self.assertEqual(len(received) % 16, 0)
        old = 0
        while old < len(received) // 16 and received[16 * old:16 * old + 16] == \
                data[16 * old:16 * old + 16]:
            old += 1
        self.assertLess(old, len(received) // 16, "no record of the new text")
        self.assertEqual(received, data[:16 * old] + new_data[16 * old:len(received)])

    def open_fifo_for_reading(self, name):
        # Opened without waiting for a writer; read_pipe then waits for the data, bounded.
        fifo = os.fdopen(os.open(self.path(name), os.O_RDONLY | os.O_NONBLOCK), "rb")
        self.addCleanup(fifo.close)
        return fifo

    def hold_stopped_in_a_record_write(self, process):
        # The records fill the FIFO that nobody reads yet; the program then waits in a write,
        # and is stopped there, so that it reads nothing more until it is let go on.
        wait_until(lambda: blocked_in_pipe(process.pid, "write"), "a blocked record write",
                   process=process)
        process.send_signal(signal.SIGSTOP)
        wait_until(lambda: process_state(process.pid) == "T", "the program to be stopped",
                   process=process)

    def test_progress_line_shows_on_a_terminal_while_the_input_is_open(self):
        # On a terminal, standard output is written out after every write: the progress line
        # shows while the program still waits for the first line of its live input.
        os.mkfifo(self.path("live.asc"))
        try:
            terminal, program_side = pty.openpty()
        except OSError as error:
            self.skipTest("no pseudo-terminal to be had: %s" % error)
        self.addCleanup(os.close, terminal)
        tty.setraw(program_side)  # the bytes as written: no line end translated
        process = self.start("korpack", "live", stdout=program_side)
        os.close(program_side)
        fifo = self.live_writer("live.asc", b"")
        head = progress("live.asc", "live.fxh")
        self.assertEqual(read_pipe(terminal, "the progress line on the terminal", size=len(head)),
                         head)
        text, data = history(3)
        write_pipe(fifo, text, "the program to read the lines sent")
        fifo.close()
        self.assertEqual(self.finish(process, "the program to end with its input"), (0, b"", b""))
        self.assertEqual(self.read("live.fxh"), data)
