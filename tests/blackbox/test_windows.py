"""The Windows build only: real command lines, the system's search, devices, stops, sharing with
other processes and the report in the console's code page."""

import os
import shutil
import signal
import struct
import subprocess
import tempfile

import harness
from harness import BlackBoxCase, progress
from test_frontend import HELP, USAGE, VERSION, not_found

LINE = b"18/08/2009 14:05:09 8712 8715\r\n"
RECORD = struct.pack("<4i", 20090818, 50709, 8712, 8715)


class WindowsCase(BlackBoxCase):
    def setUp(self):
        self.requirePlatform("win32", "a case of the Windows build")
        super().setUp()


class CommandLines(WindowsCase):
    """The command line as a command prompt hands it on, split by the argument rule."""

    def setUp(self):
        super().setUp()
        if harness.TARGET.command_line_runner is None:
            self.skipTest("needs the RunCommandLineWin32 tool (--command-line-runner)")

    def test_argument_rule_on_real_command_lines(self):
        cases = [
            ("korpack", b' "-h"', 0, HELP["korpack"]),
            ("korpack", b' -h""', 0, HELP["korpack"]),
            ("korpack", b' ""-h', 0, HELP["korpack"]),  # a pair of quotes before it is skipped
            ("korpack", b'\t-v\t', 0, VERSION["korpack"]),
            ("kordump", b' "-v"  ', 0, VERSION["kordump"]),
            ("korpack", b'', 1, USAGE["korpack"]),
            ("korpack", b' ""', 1, USAGE["korpack"]),  # two quotes alone give no argument
            ("korpack", b' "" ""  ""', 1, USAGE["korpack"]),
            ("korpack", b' -h -v', 1, USAGE["korpack"]),
            ("kordump", b' a "-p"', 1, USAGE["kordump"]),
            ("korpack", b' "a b"', 0, not_found("a b.asc")),  # a quoted blank stays in
            ("korpack", b' " "', 0, not_found(" .asc")),
            ("korpack", b' a" b "c', 0, not_found("a b c.asc")),
            ("korpack", b' "open to the end', 0, not_found("open to the end.asc")),
            ("korpack", b' \\"-h\\"', 0, not_found("\\-h\\.asc")),  # no escape character
            ("korpack", b' "-H"', 0, not_found("-H.asc")),
            ("kordump", b' "-p" "-h"', 0, not_found("-h.fxh")),
            ("kordump", b' "-p"', 0, not_found("-p.fxh")),
            ("kordump", b' -p "a b"', 0, not_found("a b.fxh")),
        ]
        for program, rest, code, stdout in cases:
            with self.subTest(program=program, line=rest):
                self.assertOutcome(self.run_line(program, rest), code, stdout)
        self.assertEqual(os.listdir(self.dir), [])

    def test_quoted_name_with_a_blank_is_converted(self):
        self.write("a b.asc", LINE)
        self.assertOutcome(self.run_line("korpack", b' "a b"'), 0, progress("a b.asc", "a b.fxh"))
        self.assertEqual(self.read("a b.fxh"), RECORD)
        result = self.run_line("kordump", b' -p "a b"')
        self.assertOutcome(result, 0, progress("a b.fxh", "a b.asc") + LINE)


class Search(WindowsCase):
    def test_the_parent_entry_is_reached_and_fails_as_a_directory(self):
        # ".?" matches ".." alone here; it is handed on like a file and cannot be opened as one.
        for program in ("korpack", "kordump"):
            with self.subTest(program=program):
                result = self.run_program(program, ".?")
                self.assertReport(result, program, "EInOutError", "File access denied.")
                result = self.run_program(program, "*.*")
                self.assertReport(result, program, "EInOutError", "File access denied.")
        self.assertEqual(os.listdir(self.dir), [])

    def test_a_last_component_of_dot_or_dot_dot_is_the_directory_itself(self):
        # The system reports data\. as the entry "data" of the working directory and data\.. as
        # the working directory's own name; in front of those stand files of the same names,
        # which must not be converted in their place.
        for name in ("data", os.path.basename(self.dir)):
            self.write(os.path.join("data", name), LINE)
        before = sorted(os.listdir(self.path("data")))
        for program in ("korpack", "kordump"):
            for pattern in ("data\\.", "data\\..", "data/.", "."):
                with self.subTest(program=program, pattern=pattern):
                    result = self.run_program(program, pattern)
                    self.assertReport(result, program, "EInOutError", "File access denied.")
        self.assertEqual(sorted(os.listdir(self.dir)), ["data"])
        self.assertEqual(sorted(os.listdir(self.path("data"))), before)

    def test_a_match_longer_than_the_path_limit_fails_with_206(self):
        # The directory part and the name together: 200 + 1 + 64 characters.
        directory = "d" * 200
        self.write(os.path.join(directory, "n" * 60 + ".asc"), LINE)
        result = self.run_program("korpack", directory + "\\*.asc")
        self.assertReport(result, "korpack", "EInOutError", "I/O error 206.")
        self.assertEqual(os.listdir(self.dir), [directory])

    def test_a_drive_part_is_a_directory_part(self):
        self.write("audusd.asc", LINE)
        result = self.run_program("korpack", "Z:audusd")
        self.assertOutcome(result, 0, progress("Z:audusd.asc", "audusd.fxh"))
        self.assertEqual(self.read("audusd.fxh"), RECORD)

    def test_a_forward_slash_in_the_search_is_handed_on_as_a_backslash(self):
        self.write(os.path.join("data", "audusd.asc"), LINE)
        result = self.run_program("korpack", "data/*.asc")
        self.assertOutcome(result, 0, progress("data\\audusd.asc", "audusd.fxh"))
        self.assertEqual(self.read("audusd.fxh"), RECORD)
        self.assertFalse(self.exists(os.path.join("data", "audusd.fxh")))

    def test_a_forward_slash_is_no_delimiter_of_the_name_rules(self):
        # old.set/audusd has the extension .set/audusd and is searched unchanged.
        os.mkdir(self.path("old.set"))
        self.write(os.path.join("old.set", "audusd.asc"), LINE)
        self.assertOutcome(self.run_program("korpack", "old.set/audusd"), 0,
                           not_found("old.set/audusd"))
        self.assertOutcome(self.run_program("korpack", "old.set\\audusd"), 0,
                           progress("old.set\\audusd.asc", "audusd.fxh"))


class DeviceInput(WindowsCase):
    """A device name as the input: the search gives the device's own name, and the output name
    made from it (NUL.fxh, NUL.asc) is the same device, which no conversion can empty."""

    def test_the_nul_device_converts_as_an_empty_input(self):
        os.mkdir(self.path("sub"))
        for program, args, stdout in (
                ("korpack", ["NUL"], progress("NUL", "NUL.fxh")),
                ("korpack", ["nul.asc"], progress("nul", "nul.fxh")),
                ("korpack", ["NUL.*"], progress("NUL", "NUL.fxh")),
                ("korpack", ["sub\\NUL"], progress("sub\\NUL", "NUL.fxh")),
                ("kordump", ["NUL"], progress("NUL", "NUL.asc")),
                ("kordump", ["-p", "NUL"], progress("NUL", "NUL.asc"))):
            with self.subTest(program=program, args=args):
                self.assertOutcome(self.run_program(program, *args), 0, stdout)
        self.assertEqual(os.listdir(self.dir), ["sub"])
        self.assertEqual(os.listdir(self.path("sub")), [])


# A process ended by Ctrl-C exits with 0xC000013A; the host sees its low byte.
STOPPED_EXIT = 0xC000013A & 0xFF


def polling_threads(pid):
    """The threads of a Wine process that wait in poll or select: the stop handler's thread
    does so between its cancels, once it has recorded the request."""
    found = set()
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/wchan" % (pid, tid)) as f:
                if "poll_schedule_timeout" in f.read():
                    found.add(tid)
        except OSError:
            pass
    return found


class Stops(WindowsCase):
    """Ctrl-C after part of the output is written: Wine turns SIGINT into the console's Ctrl-C
    event. A read or write that waits on a host pipe or FIFO waits in the host system, where the
    handler's cancel does not reach it, so each case lets that call return after the stop."""

    def setUp(self):
        super().setUp()
        self.requireNativeProcess("the stop handler's thread is looked for in /proc")

    def stop(self, process):
        """Sends Ctrl-C and waits until the handler has recorded it, or the program has ended
        (what it left is then for the case to judge)."""
        before = polling_threads(process.pid)
        process.send_signal(signal.SIGINT)
        harness.wait_until(lambda: process.poll() is not None or
                           polling_threads(process.pid) - before,
                           "the stop handler to record the request")

    def test_korpack_stopped_on_a_live_input_keeps_the_records_of_complete_lines(self):
        # Two complete lines have come and are on disk; the third is cut short when the stop
        # comes and the writer then closes: the cut line gives no record and no report.
        text, data = harness.history(3)
        cut = text.rfind(b" ") + 1
        os.mkfifo(self.path("live.asc"))
        # Wine opens a FIFO without waiting for a writer, and reads one that has none as ended:
        # the test holds it open (for reading and writing, which does not wait) from the start.
        with open(os.open(self.path("live.asc"), os.O_RDWR), "wb", buffering=0) as fifo:
            fifo.write(text[:cut])
            process = self.start("korpack", "live")
            harness.wait_until(lambda: harness.size_of(self.path("live.fxh")) == 32,
                               "the records of the complete lines", seconds=harness.RUN_SECONDS,
                               process=process)
            self.stop(process)
        result = harness.finish(process, "korpack to end by the stop")
        self.assertOutcome(result, STOPPED_EXIT, progress("live.asc", "live.fxh"))
        self.assertEqual(self.read("live.fxh"), data[:32])

    def test_kordump_stopped_on_a_full_echo_keeps_the_lines_the_echo_carried(self):
        # The echo fills a pipe that nobody reads while the text file runs ahead of it; after the
        # stop the echo's last write completes as the pipe is read, and the run ends there: the
        # text file and the echo hold the same complete lines, fewer than the input's.
        text, data = harness.history(200000)
        self.write("t.fxh", data)
        process = self.start("kordump", "-p", "t")
        harness.wait_until(lambda: harness.size_of(self.path("t.asc")) > 0 and
                           harness.blocked_in_pipe(process.pid, "write"),
                           "the echo to wait for room", seconds=harness.RUN_SECONDS,
                           process=process)
        self.stop(process)
        received = harness.read_pipe(process.stdout, "the echo to end")
        result = harness.finish(process, "kordump to end by the stop")
        result.stdout = received
        head = progress("t.fxh", "t.asc")
        kept = self.read("t.asc")
        self.assertOutcome(result, STOPPED_EXIT, head + kept)
        self.assertTrue(kept.endswith(b"\r\n"))
        self.assertEqual(kept, text[:len(kept)])
        self.assertLess(len(kept), len(text))
        self.assertEqual(self.read("t.fxh"), data)


class DoubleByteNames(WindowsCase):
    """Under a double-byte ANSI code page (932 for ja-JP), the second byte of a character is
    never a delimiter: 0x95 0x5C is one character, though 0x5C alone is a backslash."""

    @classmethod
    def setUpClass(cls):
        # Wine names host files in the host locale's character set; without the locale
        # installed it cannot reach names beyond ASCII, so the locale is compiled here.
        cls.locales = None
        if shutil.which("localedef") and os.path.exists("/usr/share/i18n/locales/ja_JP"):
            cls.locales = tempfile.mkdtemp(prefix="korlocales-")
            harness.run_bounded(["localedef", "-i", "ja_JP", "-f", "UTF-8",
                                 os.path.join(cls.locales, "ja_JP.UTF-8")], harness.RUN_SECONDS,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    @classmethod
    def tearDownClass(cls):
        if cls.locales:
            shutil.rmtree(cls.locales, ignore_errors=True)

    def japanese(self):
        if self.locales is None or not os.path.isdir(os.path.join(self.locales, "ja_JP.UTF-8")):
            self.skipTest("needs localedef and the ja_JP locale source to compile ja_JP.UTF-8")
        return {"LOCPATH": self.locales, "LC_ALL": "ja_JP.UTF-8"}

    def test_second_byte_of_a_character_is_no_delimiter(self):
        env = self.japanese()
        self.write("\u8868x.asc", LINE)  # U+8868 is 0x95 0x5C in 932
        name = b"\x95\x5cx"
        result = self.run_program("korpack", "\u8868*", env=env)
        self.assertOutcome(result, 0, b"Reading " + name + b".asc Writing " + name + b".fxh\r\n")
        self.assertEqual(self.read("\u8868x.fxh"), RECORD)

    def test_report_names_a_program_file_whose_name_holds_the_second_byte(self):
        env = self.japanese()
        for program in ("korpack", "kordump"):
            with self.subTest(program=program):
                copy = self.path("\u8868" + program + ".exe")
                shutil.copyfile(harness.TARGET.programs[program], copy)
                # ".?" matches ".." alone, which fails as a directory.
                completed = subprocess.run(harness.TARGET.launcher + [copy, ".?"], cwd=self.dir,
                                           env=harness.base_env(env), stdin=subprocess.DEVNULL,
                                           capture_output=True, timeout=120)
                match = harness.REPORT_PATTERN.match(completed.stderr)
                self.assertIsNotNone(match, completed.stderr)
                self.assertEqual((completed.returncode, match.group(2)),
                                 (1, b"\x95\x5c" + program.encode() + b".exe"))


class Sharing(WindowsCase):
    """Another process that has a file in use, shared with nobody."""

    def setUp(self):
        super().setUp()
        if harness.TARGET.command_line_runner is None:
            self.skipTest("needs the RunCommandLineWin32 tool (--command-line-runner)")

    def test_files_in_use_fail_with_the_sharing_violation(self):
        cases = [
            ("korpack", "t.asc", b"t.fxh"),  # the input cannot be opened
            ("korpack", "t.fxh", b"t.fxh"),  # the output cannot be created
            ("kordump", "t.fxh", b"t.asc"),
            ("kordump", "t.asc", b"t.asc"),
        ]
        for program, held, output in cases:
            with self.subTest(program=program, held=held):
                self.write("t.asc", LINE)
                self.write("t.fxh", RECORD)
                result = self.run_line(program, b" t", hold=held)
                self.assertReport(result, program, "EInOutError", "I/O error 32.")
                self.assertEqual((self.read("t.asc"), self.read("t.fxh")), (LINE, RECORD))


class StandardOutputOntoTheInput(WindowsCase):
    """Standard output redirected by the calling shell onto the input: under Wine a handle of
    the host process, whose volume the system does not know."""

    def test_is_refused_before_the_progress_line(self):
        for program, args, input_name, data, output in (
                ("korpack", ["t"], "t.asc", LINE, "t.fxh"),
                ("kordump", ["-p", "t"], "t.fxh", RECORD, "t.asc")):
            with self.subTest(program=program):
                self.write(input_name, data)
                result = self.run_program(program, *args, shell_wrap='exec "$@" >> ' + input_name)
                self.assertReport(result, program, "EInOutError", "I/O error 32.")
                self.assertEqual(self.read(input_name), data)
                self.assertFalse(self.exists(output))
                os.remove(self.path(input_name))

    def test_a_later_input_gets_no_text_held_for_earlier_matches(self):
        # Whichever match comes first, the progress text held for it never reaches f2.asc.
        for program, pattern, ext, data in (("korpack", "f*", ".asc", LINE),
                                            ("kordump", "f*", ".fxh", RECORD)):
            with self.subTest(program=program):
                self.write("f1" + ext, data)
                self.write("f2" + ext, data)
                result = self.run_program(program, pattern, shell_wrap='exec "$@" >> f2' + ext)
                self.assertReport(result, program, "EInOutError", "I/O error 32.")
                self.assertEqual(self.read("f2" + ext), data)
                os.remove(self.path("f1" + ext))
                os.remove(self.path("f2" + ext))

    def test_another_file_of_the_same_content_receives_the_progress_line(self):
        # The same size and bytes, but another file: the conversion runs.
        self.write("t.asc", LINE)
        self.write("copy.asc", LINE)
        result = self.run_program("korpack", "t", shell_wrap='exec "$@" >> copy.asc')
        self.assertOutcome(result, 0)
        self.assertEqual(self.read("copy.asc"), LINE + progress("t.asc", "t.fxh"))
        self.assertEqual(self.read("t.fxh"), RECORD)


class UnwritableStandardOutput(WindowsCase):
    """A standard output handle opened for reading only, as a parent process may pass it."""

    def setUp(self):
        super().setUp()
        if harness.TARGET.command_line_runner is None:
            self.skipTest("needs the RunCommandLineWin32 tool (--command-line-runner)")

    def test_fails_at_the_progress_line_before_any_record(self):
        self.write("stdout.txt", b"")
        for program, rest, name, content, output in (
                ("korpack", b" t", "t.asc", LINE, "t.fxh"),
                ("kordump", b" -p t", "t.fxh", RECORD, "t.asc")):
            with self.subTest(program=program):
                self.write(name, content)
                self.write(output, b"earlier output")
                result = self.run_line(program, rest, read_only_stdout="stdout.txt")
                self.assertReport(result, program, "EInOutError", "I/O error 105.")
                self.assertEqual(self.read(name), content)
                self.assertEqual(self.read(output), b"")
        self.assertEqual(self.read("stdout.txt"), b"")


class Report(WindowsCase):
    def test_report_is_written_in_the_console_code_page(self):
        # e acute is 0xE9 in the ANSI code page 1252 and 0x82 in the OEM code page 850.
        self.write("t.asc", b"18/08/2009 14:05:09 8712 caf\xe9\r\n")
        result = self.run_program("korpack", "t")
        self.assertEqual((result.code, result.stdout), (1, progress("t.asc", "t.fxh")))
        match = harness.REPORT_PATTERN.match(result.stderr)
        self.assertIsNotNone(match, result.stderr)
        self.assertEqual(result.stderr, b"Exception EConvertError in module korpack.exe at " +
                         match.group(3) + b".\r\n'caf\x82' is not a valid integer value.\r\n\r\n")

    def test_offset_is_the_raise_site_within_the_program_image(self):
        self.write("t.asc", b"18/08/2009 14:05:09 8712 x\r\n")
        first = harness.REPORT_PATTERN.match(self.run_program("korpack", "t").stderr)
        again = harness.REPORT_PATTERN.match(self.run_program("korpack", "t").stderr)
        missing = harness.REPORT_PATTERN.match(self.run_program("korpack", "*.*").stderr)
        self.assertEqual(first.group(3), again.group(3))
        self.assertNotEqual(first.group(3), missing.group(3))
        image_size = size_of_image(harness.TARGET.programs["korpack"])
        for match in (first, missing):
            self.assertLess(int(match.group(3), 16), image_size)


def size_of_image(path):
    """SizeOfImage from the optional header of a Windows program file."""
    with open(path, "rb") as f:
        data = f.read(4096)
    header = struct.unpack_from("<I", data, 0x3C)[0]
    assert data[header:header + 4] == b"PE\0\0"
    return struct.unpack_from("<I", data, header + 24 + 56)[0]
