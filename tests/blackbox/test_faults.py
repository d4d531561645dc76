"""Faults: full devices, refused access, vanishing inputs, closed or broken standard streams,
too few descriptors, hostile names and huge inputs. Each case checks the exit code, the report
and what is on disk afterwards: inputs unchanged, earlier outputs complete, the failing output
exactly as the rules define (whole records; complete lines only)."""

import os
import struct
import subprocess

import harness
from harness import BlackBoxCase, progress

LINE = b"18/08/2009 14:05:09 8712 8715"
RECORD = struct.pack("<4i", 20090818, 50709, 8712, 8715)


def records(*rows):
    return b"".join(struct.pack("<4i", *row) for row in rows)


def history(count):
    """`count` valid lines, and the records they give."""
    rows = [(20090818 + i % 28, i % 86400, i * 7919 % 1000003, -i) for i in range(count)]
    text = b"".join(b"%02d/08/2009 %02d:%02d:%02d %d %d\r\n" % (
        d % 100, s // 3600, s % 3600 // 60, s % 60, v1, v2) for d, s, v1, v2 in rows)
    return text, records(*rows)


def invalid(text):
    return b"'" + text + b"' is not a valid integer value."


def run_bytes(program, args, cwd):
    """Runs a program with argument words given as bytes, exactly as they stand."""
    command = harness.TARGET.launcher + [harness.TARGET.programs[program]] + list(args)
    completed = harness.run_bounded(command, harness.RUN_SECONDS, cwd=cwd, env=harness.base_env(),
                                    stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE)
    return harness.Result(completed.returncode, completed.stdout, completed.stderr)


def disk_full():
    return "Disk full." if harness.TARGET.expect["disk_full_code"] == 101 else \
        "I/O error %d." % harness.TARGET.expect["disk_full_code"]


class FullDevice(BlackBoxCase):
    """Outputs written onto a device that takes nothing, or a file that may not grow."""

    def setUp(self):
        super().setUp()
        self.requirePlatform("posix", "needs /dev/full and file size limits of a POSIX shell")

    def test_record_file_on_a_full_device(self):
        text, _ = history(10)
        self.write("t.asc", text)
        os.symlink("/dev/full", self.path("t.fxh"))
        result = self.run_program("korpack", "t")
        self.assertReport(result, "korpack", "EInOutError", disk_full(),
                          stdout=progress("t.asc", "t.fxh"))
        self.assertEqual(self.read("t.asc"), text)
        self.assertEqual(os.readlink(self.path("t.fxh")), "/dev/full")

    def test_history_file_on_a_full_device_echoes_nothing_it_did_not_keep(self):
        _, data = history(3000)
        self.write("t.fxh", data)
        os.symlink("/dev/full", self.path("t.asc"))
        for echo in ((), ("-p",)):
            with self.subTest(echo=echo):
                result = self.run_program("kordump", *echo, "t")
                # The device kept nothing, so no line is echoed either.
                self.assertReport(result, "kordump", "EInOutError", disk_full(),
                                  stdout=progress("t.fxh", "t.asc"))
                self.assertEqual(self.read("t.fxh"), data)

    def test_file_size_limit_cuts_the_history_file_to_complete_lines(self):
        # A limit of one block makes a write store only part of its lines; the file is cut
        # back to its last complete line, and the echo carries exactly what the file kept.
        text, data = history(3000)
        self.write("t.fxh", data)
        for echo in ((), ("-p",)):
            with self.subTest(echo=echo):
                result = self.run_program("kordump", *echo, "t", shell_wrap='ulimit -f 1; exec "$@"')
                kept = self.read("t.asc")
                self.assertGreater(len(kept), 0)
                self.assertLess(len(kept), 1024)
                self.assertTrue(kept.endswith(b"\r\n"))
                self.assertEqual(kept, text[:len(kept)])
                echoed = kept if echo else b""
                self.assertReport(result, "kordump", "EInOutError", disk_full(),
                                  stdout=progress("t.fxh", "t.asc") + echoed)

    def test_file_size_limit_keeps_whole_records(self):
        text, data = history(3000)
        self.write("t.asc", text)
        result = self.run_program("korpack", "t", shell_wrap='ulimit -f 1; exec "$@"')
        self.assertReport(result, "korpack", "EInOutError", disk_full(),
                          stdout=progress("t.asc", "t.fxh"))
        kept = self.read("t.fxh")
        self.assertGreater(len(kept), 0)
        self.assertEqual(len(kept) % 16, 0)
        self.assertEqual(kept, data[:len(kept)])
        self.assertEqual(self.read("t.asc"), text)


class RefusedOutput(BlackBoxCase):
    """Outputs that may not be written: a read-only file, whoever runs the program, and a
    working directory that refuses a new file. Outputs that are directories are covered with
    each program's cases."""

    def test_read_only_output_fails_before_the_progress_line_whoever_runs(self):
        # Root's rights would let the program overwrite a file that nobody may write.
        for program, name, content, output in (("korpack", "t.asc", LINE + b"\n", "t.fxh"),
                                                ("kordump", "u.fxh", RECORD, "u.asc")):
            self.write(name, content, mode=0o644)
            self.write(output, b"old", mode=0o444)
            for as_nobody in (False, True):
                with self.subTest(program=program, as_nobody=as_nobody):
                    if as_nobody:
                        self.requireNobody()
                    elif harness.TARGET.platform != "posix":
                        continue  # the read-only attribute is the system's own check there
                    result = self.run_program(program, name, as_nobody=as_nobody)
                    self.assertReport(result, program, "EInOutError", "File access denied.")
                    self.assertEqual(self.read(output), b"old")

    def test_a_new_output_under_a_mask_without_write_rights_is_written(self):
        # The output made by the run itself has no write rights under such a mask, as a
        # read-only file has; it is still the run's own new file, and converts.
        self.requirePlatform("posix", "the creation mask is a POSIX process's")
        for program, name, content, output, expected in (
                ("korpack", "t.asc", LINE + b"\r\n", "t.fxh", RECORD),
                ("kordump", "u.fxh", RECORD, "u.asc", LINE + b"\r\n")):
            for as_nobody in (False, True):
                with self.subTest(program=program, as_nobody=as_nobody):
                    if as_nobody:
                        self.requireNobody()
                    self.write(name, content, mode=0o644)
                    if self.exists(output):
                        os.remove(self.path(output))
                    previous = os.umask(0o222)
                    try:
                        result = self.run_program(program, name, as_nobody=as_nobody)
                    finally:
                        os.umask(previous)
                    self.assertOutcome(result, 0, progress(name, output))
                    self.assertEqual(self.read(output), expected)
                    self.assertEqual(os.stat(self.path(output)).st_mode & 0o777, 0o444)

    def test_read_only_working_directory(self):
        self.requireNobody()
        os.mkdir(self.path("ro"))
        self.write("ro/a.asc", LINE + b"\n", mode=0o644)
        self.write("ro/b.fxh", RECORD, mode=0o644)
        os.chmod(self.path("ro"), 0o555)
        try:
            for program, name in (("korpack", "a.asc"), ("kordump", "b.fxh")):
                with self.subTest(program=program):
                    result = self.run_program(program, name, as_nobody=True, cwd=self.path("ro"))
                    self.assertReport(result, program, "EInOutError", "File access denied.")
            self.assertEqual(sorted(os.listdir(self.path("ro"))), ["a.asc", "b.fxh"])
            self.assertEqual(self.read("ro/a.asc"), LINE + b"\n")
            self.assertEqual(self.read("ro/b.fxh"), RECORD)
        finally:
            os.chmod(self.path("ro"), 0o755)


class VanishingInput(BlackBoxCase):
    """A name the search reports that no longer leads to a file when it is opened: a link
    whose target is gone stands for a file removed between the search and the open."""

    def setUp(self):
        super().setUp()
        self.requirePlatform("posix", "symbolic links are made with POSIX calls here")

    def test_a_dangling_link_among_the_matches(self):
        for program, extension, output in (("korpack", ".asc", ".fxh"), ("kordump", ".fxh", ".asc")):
            with self.subTest(program=program):
                content = LINE + b"\n" if program == "korpack" else RECORD
                here = program + "/"
                self.write(here + "a" + extension, content)
                os.symlink("gone" + extension, self.path(here + "b" + extension))
                self.write(here + "c" + extension, content)
                result = self.run_program(program, "*" + extension, cwd=self.path(program))
                self.assertReport(result, program, "EInOutError", "File not found.",
                                  stdout=progress("a" + extension, "a" + output))
                # The first match is complete, the vanished one made no output, the third was
                # never reached.
                converted = RECORD if program == "korpack" else LINE + b"\r\n"
                self.assertEqual(self.read(here + "a" + output), converted)
                self.assertEqual(sorted(os.listdir(self.path(program))),
                                 sorted(["a" + extension, "a" + output, "b" + extension,
                                         "c" + extension]))
                self.assertEqual(self.read(here + "c" + extension), content)

    def test_a_link_to_itself_passes_the_system_code_through(self):
        os.symlink("t.asc", self.path("t.asc"))
        result = self.run_program("korpack", "t")
        self.assertReport(result, "korpack", "EInOutError", "I/O error 40.")
        self.assertEqual(os.listdir(self.dir), ["t.asc"])


class StandardStreams(BlackBoxCase):

    def test_closed_standard_output_fails_at_the_progress_line(self):
        # The output is created (and so emptied) before the progress line, as always.
        for program, name, old_output, content in (
                ("korpack", "t.asc", "t.fxh", LINE + b"\n"),
                ("kordump", "t.fxh", "t.asc", RECORD)):
            with self.subTest(program=program):
                self.write(name, content)
                self.write(old_output, b"earlier output")
                result = self.run_program(program, name, shell_wrap='exec "$@" >&-')
                self.assertReport(result, program, "EInOutError", "I/O error 105.")
                self.assertEqual(self.read(name), content)
                self.assertEqual(self.read(old_output), b"")

    def test_closed_standard_error_changes_nothing_but_the_report(self):
        # The report has nowhere to go; the exit code and the files are as always, and no file
        # takes the place of standard error.
        text, data = history(5)
        self.write("t.asc", text + b"18/08/2009 14:05:09 bad 1\n")
        result = self.run_program("korpack", "t", shell_wrap='exec "$@" 2>&-')
        self.assertOutcome(result, 1, progress("t.asc", "t.fxh"))
        self.assertEqual(self.read("t.fxh"), data)

        self.write("u.fxh", data + records((20090818, 86400, 1, 2)))
        result = self.run_program("kordump", "-p", "u", shell_wrap='exec "$@" 2>&-')
        self.assertOutcome(result, 1, progress("u.fxh", "u.asc") + text)
        self.assertEqual(self.read("u.asc"), text)

        self.write("v.asc", text)
        result = self.run_program("korpack", "v", shell_wrap='exec "$@" 2>&-')
        self.assertOutcome(result, 0, progress("v.asc", "v.fxh"))
        self.assertEqual(self.read("v.fxh"), data)

    def test_no_file_takes_the_place_of_a_closed_standard_descriptor(self):
        # With standard input, output and error all closed, the first two files opened would
        # get their numbers; the progress line or the report would then land in a file.
        self.requirePlatform("posix", "under Wine, descriptors of Wine's own take the numbers of "
                                      "all three, and what they lead to is Wine's")
        text, data = history(3)
        self.write("t.asc", text)
        result = self.run_program("korpack", "t", shell_wrap='exec "$@" <&- >&- 2>&-')
        self.assertOutcome(result, 1)
        self.assertEqual(self.read("t.asc"), text)
        self.assertEqual(self.read("t.fxh"), b"")
        # Standard input alone closed changes nothing.
        result = self.run_program("korpack", "t", shell_wrap='exec "$@" <&-')
        self.assertOutcome(result, 0, progress("t.asc", "t.fxh"))
        self.assertEqual(self.read("t.fxh"), data)

class FailingStandardOutput(BlackBoxCase):
    """Standard output that fails, points at the output file or cannot be written: the run
    stops at the write that fails, and the echo and the text file never disagree."""

    def closed_pipe(self):
        """A pipe whose reader is gone before the program starts, so nothing depends on timing."""
        reader, writer = os.pipe()
        os.close(reader)
        self.addCleanup(os.close, writer)
        return writer

    def broken_pipe(self):
        return "I/O error %d." % harness.TARGET.expect["broken_pipe_code"]

    def test_the_progress_line_that_fills_the_buffer_stops_the_run(self):
        # Four progress lines of 31 bytes fit the 128-byte buffer; the fifth fills it, its
        # write fails, and the run stops: four files complete, the fifth created empty.
        text, data = history(3)
        for i in range(10):
            self.write("f%d.asc" % i, text)
        result = self.run_program("korpack", "f*", stdout=self.closed_pipe())
        self.assertReport(result, "korpack", "EInOutError", self.broken_pipe())
        outputs = [self.read("f%d.fxh" % i) if self.exists("f%d.fxh" % i) else None
                   for i in range(10)]
        if harness.TARGET.expect["search_order"] == "bytes":
            self.assertEqual(outputs, [data] * 4 + [b""] + [None] * 5)
        else:
            self.assertEqual(sorted(outputs, key=repr), sorted([data] * 4 + [b""] + [None] * 5, key=repr))

    def test_an_echo_that_reaches_nothing_leaves_no_line_in_the_text_file(self):
        _, data = history(3000)
        self.write("t.fxh", data)
        result = self.run_program("kordump", "-p", "t", stdout=self.closed_pipe())
        self.assertReport(result, "kordump", "EInOutError", self.broken_pipe())
        self.assertEqual(self.read("t.asc"), b"")

    def test_an_echo_cut_short_cuts_the_text_file_back_to_the_lines_it_carried(self):
        # Standard output is a file under the same size limit as the text file: the text file
        # fails first and keeps its complete lines, the echo of those lines then stops earlier
        # (the progress line, longer than any two lines, came first), and the text file is cut
        # back to what it carried.
        self.requirePlatform("posix", "file size limits are set with a POSIX shell")
        text, data = history(3000)
        self.write("a_rather_long_history_name.fxh", data)
        result = self.run_program("kordump", "-p", "a_rather_long_history_name",
                                  shell_wrap='ulimit -f 1; exec "$@" > stdout.txt')
        self.assertReport(result, "kordump", "EInOutError", disk_full())
        carried = self.read("stdout.txt")
        head = progress("a_rather_long_history_name.fxh", "a_rather_long_history_name.asc")
        self.assertEqual(carried[:len(head)], head)
        lines = carried[len(head):]
        kept = self.read("a_rather_long_history_name.asc")
        self.assertEqual(kept, lines[:lines.rfind(b"\r\n") + 2])
        self.assertEqual(kept, text[:len(kept)])
        # Fewer lines than the limit let the text file itself keep: it was cut back.
        limit = len(carried)
        self.assertLess(len(kept), text[:limit].rfind(b"\r\n") + 2)

    def test_standard_output_onto_the_output_file_is_refused(self):
        # Reports and data would mix in one file; the file is left as standard output found it.
        text, data = history(3)
        self.write("a.asc", text)
        self.write("b.fxh", data)
        for program, args, output in (("korpack", ["a"], "a.fxh"), ("kordump", ["-p", "b"], "b.asc")):
            with self.subTest(program=program):
                self.write(output, b"earlier\r\n")
                result = self.run_program(program, *args,
                                          shell_wrap='exec "$@" >> ' + output)
                self.assertReport(result, program, "EInOutError", "I/O error 32.")
                self.assertEqual(self.read(output), b"earlier\r\n")
                # Standard output elsewhere, the same run converts.
                self.assertEqual(self.run_program(program, *args).code, 0)

    def test_standard_output_open_for_reading_only(self):
        for program in ("korpack", "kordump"):
            with self.subTest(program=program):
                result = self.run_program(program, "-v", shell_wrap='exec "$@" 1</dev/null')
                self.assertReport(result, program, "EInOutError", "I/O error 105.")

    def test_standard_output_open_for_reading_only_fails_before_any_record_or_line(self):
        # A file, a device or a directory open for reading only, the input and the output
        # among them, cannot take the progress line: the run fails there with 105, the output
        # created and empty, before any record or line is written. The input and the file
        # standard output reads from are left as they were; the input is no match for the
        # same-file check (32), as nothing reaches it.
        self.write("ro.txt", b"kept")
        for program, args, name, content, output in (
                ("korpack", ["w"], "w.asc", LINE + b"\r\n", "w.fxh"),
                ("kordump", ["w"], "w.fxh", RECORD, "w.asc"),
                ("kordump", ["-p", "w"], "w.fxh", RECORD, "w.asc")):
            for source in ("ro.txt", "/dev/null", ".", name, output):
                with self.subTest(program=program, args=args, stdout=source):
                    self.write(name, content)
                    self.write(output, b"earlier output")
                    result = self.run_program(program, *args,
                                              shell_wrap='exec "$@" 1<' + source)
                    self.assertReport(result, program, "EInOutError", "I/O error 105.")
                    self.assertEqual(self.read(name), content)
                    self.assertEqual(self.read(output), b"")
        self.assertEqual(self.read("ro.txt"), b"kept")


class OutOfMemory(BlackBoxCase):
    """Under every address-space limit at which the program starts at all, a run ends with exit
    code 0, or 1 and the report of a failed allocation, never by a signal; what the outputs hold
    is as after any other failure."""

    def setUp(self):
        super().setUp()
        self.requirePlatform("posix", "address-space limits are set with a POSIX shell")
        self.requireNativeProcess("the limit would bound the emulator's address space, which "
                                  "it reserves for the whole guest, not the program's")

    def run_limited(self, program, args, kib):
        return self.run_program(program, *args, shell_wrap='ulimit -v %d; exec "$@"' % kib)

    def smallest_start(self, program):
        """The smallest limit, in steps of 100 KiB, at which the program writes its version."""
        for kib in range(1000, 40000, 100):
            if self.run_limited(program, ["-v"], kib).code == 0:
                return kib
        self.skipTest("the program does not start under 40 MB of address space (a sanitizer "
                      "build reserves far more)")

    def test_a_sweep_of_address_space_limits(self):
        text, data = history(20000)
        self.write("t.asc", text)
        self.write("u.fxh", data)
        for program, args, output, whole in (("korpack", ["t"], "t.fxh", 16),
                                             ("kordump", ["-p", "u"], "u.asc", None)):
            start = self.smallest_start(program)
            for kib in range(start - 300, start + 1500, 20):
                with self.subTest(program=program, kib=kib):
                    result = self.run_limited(program, args, kib)
                    self.assertGreaterEqual(result.code, 0, "ended by a signal")
                    if result.code == 127 and kib < start:
                        continue  # the system could not load the program at all
                    self.assertIn(result.code, (0, 1), result.stderr)
                    if result.code == 1:
                        self.assertReport(result, program, "EOutOfMemory", "Out of memory.",
                                          stdout=result.stdout)
                        self.assertNotIn(b" at 00000000.", result.stderr)
                    if self.exists(output):
                        kept = self.read(output)
                        if whole:
                            self.assertEqual(kept, data[:len(kept) - len(kept) % 16])
                        else:
                            self.assertEqual(kept, text[:len(kept)])
                            self.assertTrue(kept == b"" or kept.endswith(b"\r\n"))
                        os.remove(self.path(output))


class BrokenPipe(BlackBoxCase):
    """Standard output a pipe whose reader goes away during the echo; the code is the platform's."""

    def test_echo_into_a_pipe_closed_by_its_reader(self):
        text, data = history(200000)
        self.write("t.fxh", data)
        process = self.start("kordump", "-p", "t")
        received = harness.read_pipe(process.stdout, "the first 100000 bytes of the echo",
                                     size=100000)
        process.stdout.close()
        result = harness.finish(process, "the program to fail on the closed pipe")
        result.stdout = received
        self.assertReport(result, "kordump", "EInOutError",
                          "I/O error %d." % harness.TARGET.expect["broken_pipe_code"],
                          stdout=received)
        head = progress("t.fxh", "t.asc")
        self.assertTrue(received.startswith(head))
        kept = self.read("t.asc")
        # The file holds complete lines only, at least every line the reader received.
        self.assertTrue(kept.endswith(b"\r\n"))
        self.assertEqual(kept, text[:len(kept)])
        self.assertLess(len(kept), len(text))
        self.assertTrue(kept.startswith(received[len(head):]))
        self.assertEqual(self.read("t.fxh"), data)


class OpenFileLimit(BlackBoxCase):

    def setUp(self):
        super().setUp()
        self.requirePlatform("posix", "descriptor limits are set with a POSIX shell")

    def test_too_few_descriptors(self):
        # With four descriptors the search lists the directory and the input opens, but the
        # output does not. (With three, the loader cannot even start the program.)
        for program, name, output, content in (("korpack", "a.asc", "a.fxh", LINE + b"\n"),
                                               ("kordump", "b.fxh", "b.asc", RECORD)):
            with self.subTest(program=program):
                self.write(name, content)
                result = self.run_program(program, name, shell_wrap='ulimit -n 4; exec "$@"')
                self.assertReport(result, program, "EInOutError", "Too many open files.")
                self.assertFalse(self.exists(output))
                self.assertEqual(self.read(name), content)
                # One more, and the conversion runs.
                result = self.run_program(program, name, shell_wrap='ulimit -n 5; exec "$@"')
                self.assertOutcome(result, 0, progress(name, output))


# Names a script may hand over: blanks, quotes, a newline, bytes above 127 (UTF-8 and not),
# shell characters, an option's spelling. The second column marks names kept to POSIX file
# systems: Windows refuses quotes, control characters, "*" and "\\" in names, and keeps names in
# Unicode, so that which bytes above 127 a program sees is its code page's.
HOSTILE_NAMES = [
    (b"two words", False), (b" leading blank", False), (b"trailing blank ", True),
    (b"it's", False), (b'say "hi"', True), (b"new\nline", True), (b"tab\there", True),
    (b"\xc3\xa9t\xc3\xa9", True), (b"\xe9t\xe9 \xff", True), (b"$HOME;rm -rf", False),
    (b"-p", False), (b"back\\slash", True), (b"[x]", False), (b"*star", True),
]


def hostile_names():
    posix = harness.TARGET.platform == "posix"
    return [name for name, posix_only in HOSTILE_NAMES if posix or not posix_only]


def text(name):
    """A name of bytes as the str that progress() and the harness encode back to those bytes."""
    return name.decode("latin-1")


class HostileNames(BlackBoxCase):

    def put(self, name, data):
        with open(os.path.join(os.fsencode(self.dir), name), "wb") as f:
            f.write(data)

    def get(self, name):
        with open(os.path.join(os.fsencode(self.dir), name), "rb") as f:
            return f.read()

    def test_each_name_converts_both_ways(self):
        for name in hostile_names():
            with self.subTest(name=name):
                self.put(name + b".asc", LINE + b"\n")
                result = run_bytes("korpack", [name + b".asc"], self.dir)
                self.assertOutcome(result, 0, progress(text(name + b".asc"), text(name + b".fxh")))
                self.assertEqual(self.get(name + b".fxh"), RECORD)
                os.remove(os.path.join(os.fsencode(self.dir), name + b".asc"))
                result = run_bytes("kordump", [b"-p", name], self.dir)
                self.assertOutcome(result, 0, progress(text(name + b".fxh"), text(name + b".asc"))
                                   + LINE + b"\r\n")
                self.assertEqual(self.get(name + b".asc"), LINE + b"\r\n")

    def test_all_names_through_one_wildcard_in_byte_order(self):
        for name in hostile_names():
            self.put(name + b".asc", LINE + b"\n")
        inputs = sorted(name + b".asc" for name in hostile_names())
        result = run_bytes("korpack", [b"*.asc"], self.dir)
        expected = [progress(text(n), text(n[:-4] + b".fxh")) for n in inputs]
        if harness.TARGET.platform == "posix":
            # Matches come in byte order of their names.
            self.assertOutcome(result, 0, b"".join(expected))
        else:
            # The order is the platform search's.
            self.assertEqual((result.code, result.stderr), (0, b""))
            self.assertEqual(sorted(result.stdout.splitlines(keepends=True)), sorted(expected))
        for name in hostile_names():
            self.assertEqual(self.get(name + b".fxh"), RECORD)

    def test_an_output_name_longer_than_the_system_allows(self):
        # A 255-byte input name with a one-character extension gives a 257-byte output name.
        self.requirePlatform("posix", "the limit of 255 bytes per name and ENAMETOOLONG are "
                                      "the POSIX file systems'")
        for program, content, output_ext in (("korpack", LINE + b"\n", ".fxh"),
                                             ("kordump", RECORD, ".asc")):
            with self.subTest(program=program):
                name = "n" * 253 + ".x"
                self.write(name, content)
                result = self.run_program(program, name)
                self.assertReport(result, program, "EInOutError", "Invalid filename.")
                self.assertEqual(sorted(os.listdir(self.dir)), [name])
                self.assertEqual(self.read(name), content)
                # Two bytes shorter, the output name just fits.
                short = "n" * 251 + ".x"
                self.write(short, content)
                self.assertEqual(self.run_program(program, short).code, 0)
                self.assertTrue(self.exists("n" * 251 + output_ext))
                for entry in os.listdir(self.dir):
                    os.remove(self.path(entry))


class HugeInput(BlackBoxCase):

    def test_a_100_mb_line(self):
        blanks = b" " * (100 * 1024 * 1024)
        self.write("t.asc", b"18/08/2009 14:05:09 8712 " + blanks + b"8715" + blanks + b"\n" + LINE)
        self.assertOutcome(self.run_program("korpack", "t"), 0, progress("t.asc", "t.fxh"))
        self.assertEqual(self.read("t.fxh"), RECORD * 2)

    def test_a_100_mb_value_is_named_in_a_report_cut_to_its_limit(self):
        digits = b"1" * (100 * 1024 * 1024)
        self.write("t.asc", LINE + b"\n" + b"18/08/2009 14:05:09 8712 " + digits + b"\n")
        result = self.run_program("korpack", "t")
        self.assertEqual((result.code, result.stdout), (1, progress("t.asc", "t.fxh")))
        header, message = result.stderr.split(b"\r\n", 1)
        self.assertRegex(header, rb"\AException EConvertError in module \S+ at [0-9A-F]{8}\.\Z")
        self.assertEqual(len(header) + 2 + len(message) - 2, 1023)
        self.assertEqual(message, (b"'" + digits)[:1023 - len(header) - 2] + b"\r\n")
        self.assertEqual(self.read("t.fxh"), RECORD)

    def test_a_million_empty_lines_after_a_good_one_fail_on_the_second(self):
        for line_end in (b"\n", b"\r\n"):
            with self.subTest(line_end=line_end):
                self.write("t.asc", LINE + line_end + line_end * 1000000)
                result = self.run_program("korpack", "t")
                self.assertReport(result, "korpack", "EConvertError", invalid(b""),
                                  stdout=progress("t.asc", "t.fxh"))
                self.assertEqual(self.read("t.fxh"), RECORD)
