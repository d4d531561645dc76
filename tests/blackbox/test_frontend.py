"""The front end both programs share: argument lists, help, version, the search."""

import os
import struct

import harness
from harness import BlackBoxCase, progress

USAGE = {
    "korpack": b"ERROR: Usage is korpack -h | -v | [drive:][path]filename",
    "kordump": b"ERROR: Usage is kordump -h | -v | [-p] [drive:][path]filename",
}

HELP = {
    "korpack": b"Usage is korpack -h | -v | [drive:][path]filename\r\n"
               b"\r\n"
               b"Creates binary files with the extension fxh from ascii files with the extension\r\n"
               b"asc\r\n"
               b"\r\n"
               b"    [drive:][path]filename\r\n"
               b"                  Specifies the file(s) to convert. Specify multiple files\r\n"
               b"                  by using wildcards. filename may be with or without\r\n"
               b"                  extension. eg: audusd.asc and audusd are both valid\r\n"
               b"                  as are *.asc and *\r\n"
               b"    -h            Print this help to stdout\r\n"
               b"    -v            Print version information to stdout\r\n",
    "kordump": b"Usage is kordump -h | -v | [-p] [drive:][path]filename\r\n"
               b"\r\n"
               b"Creates ascii files with the extension asc from binary files with the extension\r\n"
               b"fxh.\r\n"
               b"\r\n"
               b"    [drive:][path]filename\r\n"
               b"                  Specifies the file(s) to convert. Specify multiple files\r\n"
               b"                  by using wildcards. Filename may be with or without\r\n"
               b"                  extension. eg: audusd and audusd.fxh are both valid\r\n"
               b"                  as are *.fxh and *\r\n"
               b"    -p            Prints the lines of the fxh file in ascii format to stdout\r\n"
               b"    -h            Print this help to stdout\r\n"
               b"    -v            Print version information to stdout\r\n",
}

VERSION = {
    "korpack": b"Version 1.0.0 18/08/2009\r\n",
    "kordump": b"Version 1.0.0 22/08/2002\r\n",
}

LINE = b"18/08/2009 14:05:09 8712 8715\r\n"
RECORD = struct.pack("<4i", 20090818, 50709, 8712, 8715)


def not_found(file_specification):
    return b"ERROR: File not found " + file_specification.encode("latin-1")


class ArgumentLists(BlackBoxCase):
    def test_wrong_argument_lists_give_the_usage_text(self):
        cases = [
            ("korpack", []),
            ("korpack", ["a", "b"]),
            ("korpack", ["-h", "x"]),
            ("korpack", ["-v", "-h"]),
            ("korpack", [""]),  # an empty word is no argument
            ("korpack", ["", ""]),
            ("kordump", []),
            ("kordump", ["-p", "a", "b"]),
            ("kordump", ["a", "-p"]),
            ("kordump", ["-h", "-p"]),
            ("kordump", ["-P", "a"]),
            ("kordump", ["", "", ""]),
        ]
        for program, args in cases:
            with self.subTest(program=program, args=args):
                self.assertOutcome(self.run_program(program, *args), 1, USAGE[program])
        self.assertEqual(os.listdir(self.dir), [])

    def test_help_and_version_texts(self):
        for program in ("korpack", "kordump"):
            with self.subTest(program=program):
                self.assertOutcome(self.run_program(program, "-h"), 0, HELP[program])
                self.assertOutcome(self.run_program(program, "-v"), 0, VERSION[program])

    def test_other_spellings_are_file_specifications(self):
        # Only "-h" and "-v" exactly, as the single argument, ask for help or the version.
        cases = [
            ("korpack", ["-H"], "-H.asc"),
            ("korpack", ["--h"], "--h.asc"),
            ("korpack", ["-V"], "-V.asc"),
            ("korpack", [" "], " .asc"),  # a quoted blank is an argument of one blank
            ("korpack", ["-h "], "-h .asc"),
            ("kordump", ["-p"], "-p.fxh"),
            ("kordump", ["-p", "-h"], "-h.fxh"),
            ("kordump", ["-p", "-v"], "-v.fxh"),
            ("kordump", ["-p", "-p"], "-p.fxh"),
        ]
        for program, args, file_specification in cases:
            with self.subTest(program=program, args=args):
                self.assertOutcome(self.run_program(program, *args), 0, not_found(file_specification))

    def test_dash_h_file_is_converted_by_kordump_dash_p(self):
        self.write("-h.fxh", RECORD)
        result = self.run_program("kordump", "-p", "-h")
        self.assertOutcome(result, 0, progress("-h.fxh", "-h.asc") + LINE)
        self.assertEqual(self.read("-h.asc"), LINE)


class Search(BlackBoxCase):
    def test_default_extension_and_specifications_searched_unchanged(self):
        sep = harness.TARGET.expect["directory_separator"]
        cases = [
            ("korpack", "audusd", "audusd.asc"),
            ("kordump", "audusd", "audusd.fxh"),
            ("korpack", "*", "*.asc"),
            ("kordump", "*", "*.fxh"),
            ("korpack", "audusd.", "audusd."),
            ("korpack", "a.b.asc", "a.b.asc"),
            ("korpack", "a.b", "a.b"),
            ("korpack", "." + sep + "audusd", "." + sep + "audusd.asc"),
            ("korpack", "data.v2" + sep + "audusd", "data.v2" + sep + "audusd.asc"),
            ("korpack", "missing" + sep + "*", "missing" + sep + "*.asc"),
        ]
        for program, file_specification, searched in cases:
            with self.subTest(file_specification=file_specification):
                self.assertOutcome(self.run_program(program, file_specification), 0, not_found(searched))
        self.assertEqual(os.listdir(self.dir), [])

    def test_specification_without_extension_finds_the_file(self):
        self.write("audusd.asc", LINE)
        self.assertOutcome(self.run_program("korpack", "audusd"), 0,
                           progress("audusd.asc", "audusd.fxh"))
        self.assertEqual(self.read("audusd.fxh"), RECORD)

    def test_matches_are_converted_in_byte_order(self):
        names = ["b", "a", "a1", "_x", "ab"]
        if not harness.TARGET.expect["names_ignore_case"]:
            names.append("B")
        for name in names:
            self.write(name + ".asc", LINE)
        self.write("z.txt", LINE)
        result = self.run_program("korpack", "*")
        self.assertMatchesConverted(result, [progress(n + ".asc", n + ".fxh") for n in sorted(names)])
        for name in names:
            self.assertEqual(self.read(name + ".fxh"), RECORD)
        self.assertFalse(self.exists("z.fxh"))

    def test_wildcards(self):
        ignore_case = harness.TARGET.expect["names_ignore_case"]
        files = ["a.asc", "ab.asc", "abc.asc", ".hidden.asc", "[a].asc", "A1.asc"]
        if not ignore_case:
            files.append("A.asc")  # on Windows the same name as a.asc
        for name in files:
            self.write(name, LINE)
        cases = [
            ("?.asc", ["A", "a"]),
            ("a?.asc", ["A1", "ab"] if ignore_case else ["ab"]),
            ("a*", ["A1", "a", "ab", "abc"] if ignore_case else ["a", "ab", "abc"]),
            ("*c", ["abc"]),
            ("[a]", ["[a]"]),  # brackets match only themselves
            (".h*", [".hidden"]),  # a leading dot needs no special match
        ]
        for pattern, names in cases:
            names = [n for n in names if n + ".asc" in files]
            with self.subTest(pattern=pattern):
                for leftover in os.listdir(self.dir):
                    if leftover.endswith(".fxh"):
                        os.remove(self.path(leftover))
                result = self.run_program("korpack", pattern)
                self.assertMatchesConverted(result, [progress(n + ".asc", n + ".fxh") for n in names])

    def test_question_mark_matches_a_dot(self):
        self.requirePlatform("posix", "on Windows the system's own search matches the names")
        for name in ("x.y.asc", "xy.asc", "x..y.asc"):
            self.write(name, LINE)
        result = self.run_program("korpack", "x?y")
        self.assertOutcome(result, 0, progress("x.y.asc", "x.y.fxh"))
        self.assertEqual(self.read("x.y.fxh"), RECORD)

    def test_directory_part_names_the_file_converted_and_output_lands_here(self):
        sep = harness.TARGET.expect["directory_separator"]
        self.write(os.path.join("data", "audusd.asc"), LINE)
        self.write("audusd.asc", b"not a history line\r\n")  # must not be the one converted
        result = self.run_program("korpack", "data" + sep + "*.asc")
        self.assertOutcome(result, 0, progress("data" + sep + "audusd.asc", "audusd.fxh"))
        self.assertEqual(self.read("audusd.fxh"), RECORD)
        self.assertFalse(self.exists(os.path.join("data", "audusd.fxh")))

        result = self.run_program("kordump", "-p", "." + sep + "audusd")
        self.assertOutcome(result, 0, progress("." + sep + "audusd.fxh", "audusd.asc") + LINE)

    def test_star_dot_star_reaches_the_directory_entries_and_fails_on_them(self):
        self.write("a.asc", LINE)
        result = self.run_program("korpack", "*.*")
        # "." sorts first, and a directory cannot be opened as a history text file.
        self.assertReport(result, "korpack", "EInOutError", "File access denied.")
        self.assertEqual(sorted(os.listdir(self.dir)), ["a.asc"])

    def test_directory_among_matches_fails_after_earlier_files(self):
        self.write("a.asc", LINE)
        os.mkdir(self.path("b.asc"))
        self.write("c.asc", LINE)
        result = self.run_program("korpack", "*")
        lines = {name: progress(name + ".asc", name + ".fxh") for name in ("a", "c")}
        if harness.TARGET.expect["search_order"] == "bytes":
            before = ["a"]
        else:
            # The system's order decides which files come before the directory.
            before = sorted((name for name in lines if lines[name] in result.stdout),
                            key=lambda name: result.stdout.find(lines[name]))
        self.assertReport(result, "korpack", "EInOutError", "File access denied.",
                          stdout=b"".join(lines[name] for name in before))
        # Exactly the files before the directory are converted; the run ends at it.
        for name in ("a", "c"):
            if name in before:
                self.assertEqual(self.read(name + ".fxh"), RECORD)
            else:
                self.assertFalse(self.exists(name + ".fxh"))


class FailureReport(BlackBoxCase):
    def test_report_shape_after_earlier_output(self):
        self.write("a.asc", LINE)
        self.write("b.asc", LINE + b"18/08/2009 14:05:09 8712 x\r\n")
        result = self.run_program("korpack", "*")
        self.assertReport(result, "korpack", "EConvertError", "'x' is not a valid integer value.",
                          stdout=progress("a.asc", "a.fxh") + progress("b.asc", "b.fxh"))
        self.assertEqual(self.read("b.fxh"), RECORD)

    def test_report_keeps_a_message_that_ends_in_a_dot(self):
        self.write("a.asc", "18/08/2009 14:05:09 8712 8715.\r\n")
        result = self.run_program("korpack", "a")
        self.assertReport(result, "korpack", "EConvertError", "'8715.' is not a valid integer value.",
                          stdout=progress("a.asc", "a.fxh"))

    def test_report_is_cut_at_1023_characters(self):
        value = "9" * 2000
        self.write("a.asc", "18/08/2009 14:05:09 8712 " + value + "\r\n")
        result = self.run_program("korpack", "a")
        self.assertEqual(result.code, 1)
        header = result.stderr.split(b"\r\n", 1)[0] + b"\r\n"
        report = result.stderr[:-2]
        self.assertEqual(len(report), 1023)
        self.assertEqual(report, (header + b"'" + value.encode() + b"' is not a valid")[:1023])
        self.assertTrue(result.stderr.endswith(b"\r\n"))

    def test_closed_standard_output_fails_on_the_first_write(self):
        # Under Wine the Windows program then holds a standard handle that leads nowhere.
        for program, args in (("korpack", ["-v"]), ("kordump", []), ("korpack", ["missing"])):
            with self.subTest(program=program, args=args):
                result = self.run_program(program, *args, shell_wrap='exec "$@" >&-')
                self.assertReport(result, program, "EInOutError", "I/O error 105.")

    def test_full_device_as_standard_output(self):
        code = harness.TARGET.expect["disk_full_code"]
        message = "Disk full." if code == 101 else "I/O error %d." % code
        for program in ("korpack", "kordump"):
            with self.subTest(program=program):
                result = self.run_program(program, "-v", shell_wrap='exec "$@" >/dev/full')
                self.assertReport(result, program, "EInOutError", message)

    def test_pipe_closed_by_its_reader(self):
        code = harness.TARGET.expect["broken_pipe_code"]
        self.write("t.fxh", RECORD)
        for program, args in (("korpack", ["-h"]), ("kordump", ["-p", "t"])):
            with self.subTest(program=program):
                reader, writer = os.pipe()
                os.close(reader)
                try:
                    result = self.run_program(program, *args, stdout=writer)
                finally:
                    os.close(writer)
                self.assertReport(result, program, "EInOutError", "I/O error %d." % code)


class OneRunOverManyFiles(BlackBoxCase):
    """A run lends the same buffers to each conversion in turn: a short file converted after a
    long one in the same run gives exactly what it gives in a run of its own."""

    def test_a_short_file_after_a_long_one_converts_as_on_its_own(self):
        long_text = b"".join(b"18/08/2009 14:%02d:%02d %d %d\r\n" % (i // 60 % 60, i % 60, 10000000 + i, 99)
                             for i in range(30000))
        # The short file's last line has no line end, and its bytes are fewer than what the long
        # file left in every buffer.
        short_text = LINE + b"19/08/2009 01:02:03 1 2"
        # The long record file starts with the short one's record, so that the line it gives in
        # the same run is the short file's expected text: the time format is read once a run,
        # and Wine has been seen to read another locale's in one process of several.
        long_records = RECORD + struct.pack("<4i", 20090818, 1, 2, 3) * 20000
        short_records = RECORD + b"\x01\x02\x03"  # a record, then a cut-off one that is ignored
        cases = [
            ("korpack", [], {"a.asc": long_text, "b.asc": short_text}, "b.fxh"),
            ("kordump", [], {"a.fxh": long_records, "b.fxh": short_records}, "b.asc"),
            ("kordump", ["-p"], {"a.fxh": long_records, "b.fxh": short_records}, "b.asc"),
        ]
        for program, options, files, short_output in cases:
            with self.subTest(program=program, options=options):
                short_input = short_output[:-4] + (".asc" if program == "korpack" else ".fxh")
                for leftover in os.listdir(self.dir):
                    os.remove(self.path(leftover))
                self.write(short_input, files[short_input])
                alone = self.run_program(program, *options, short_input)
                self.assertEqual((alone.code, alone.stderr), (0, b""))
                alone_output = self.read(short_output)
                for name, data in files.items():
                    self.write(name, data)
                together = self.run_program(program, *options, "*")
                self.assertEqual((together.code, together.stderr), (0, b""))
                if program == "korpack":
                    expected = alone_output
                    expected_stdout = alone.stdout
                else:
                    # The first line of the long file's text, written in the same run.
                    long_text_written = self.read("a.asc")
                    expected = long_text_written[:long_text_written.index(b"\r\n") + 2]
                    expected_stdout = progress(short_input, short_output) + (
                        expected if options else b"")
                    if harness.TARGET.platform == "posix":
                        self.assertEqual(expected, alone_output)
                self.assertEqual(self.read(short_output), expected)
                # What the short file's conversion wrote to standard output comes last.
                self.assertTrue(together.stdout.endswith(expected_stdout), together.stdout[-200:])
