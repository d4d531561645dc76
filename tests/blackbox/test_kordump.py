"""kordump: record files into history text files."""

import os
import shutil
import struct
import subprocess
import tempfile

import harness
from harness import BlackBoxCase, progress


def records(*rows):
    return b"".join(struct.pack("<4i", *row) for row in rows)


# Records and the lines they give under a 24-hour clock with leading zeros and ":".
FORMAT_CASES = [
    ((20090818, 50709, 8712, 8715), b"18/08/2009 14:05:09 8712 8715"),
    ((20090818, 0, 0, -1), b"18/08/2009 00:00:00 0 -1"),
    ((20090818, 86399, -2147483648, 2147483647), b"18/08/2009 23:59:59 -2147483648 2147483647"),
    ((0, 3661, 1, 2), b"0//0 01:01:01 1 2"),
    ((123, 43200, 1, 2), b"23//123 12:00:00 1 2"),
    ((20090, 1, 1, 2), b"90/0/2009 00:00:01 1 2"),
    ((123456789, 60, 1, 2), b"89/56/1234 00:01:00 1 2"),
    ((-20090818, 59, 1, 2), b"18/90/-200 00:00:59 1 2"),
    ((-2147483648, 36000, 1, 2), b"48/74/-214 10:00:00 1 2"),
    ((2147483647, 3599, 1, 2), b"47/48/2147 00:59:59 1 2"),
    ((-1, 7, 1, 2), b"-1//-1 00:00:07 1 2"),
]

REFUSED_SECONDS = [86400, -1, 235929599, -235846799, 2147483647, -2147483648, 235929600]


class Lines(BlackBoxCase):
    def test_line_format(self):
        data = records(*[row for row, _ in FORMAT_CASES])
        text = b"".join(line + b"\r\n" for _, line in FORMAT_CASES)
        self.write("t.fxh", data)
        self.assertOutcome(self.run_program("kordump", "t"), 0, progress("t.fxh", "t.asc"))
        self.assertEqual(self.read("t.asc"), text)

    def test_echo_carries_the_same_lines_as_the_file(self):
        rows = [(20090818 + i % 28, (i * 37) % 86400, i * 1000003 % 99991, -i) for i in range(20000)]
        self.write("t.fxh", records(*rows))
        result = self.run_program("kordump", "-p", "t")
        self.assertEqual(result.code, 0, result.stderr)
        text = self.read("t.asc")
        self.assertEqual(text.count(b"\r\n"), len(rows))
        self.assertEqual(result.stdout, progress("t.fxh", "t.asc") + text)
        self.assertEqual(result.stderr, b"")

    def test_refused_time_keeps_exactly_the_complete_lines_before_it(self):
        for count in (0, 2, 9000):
            for seconds in REFUSED_SECONDS:
                with self.subTest(count=count, seconds=seconds):
                    rows = [(20090818, i % 86400, i, i) for i in range(count)]
                    self.write("t.fxh", records(*rows, (20090818, seconds, 1, 2), (20090818, 0, 1, 2)))
                    expected = b"".join(b"18/08/2009 %02d:%02d:%02d %d %d\r\n" % (
                        s // 3600, s % 3600 // 60, s % 60, v, v) for _, s, v, _ in rows)
                    for echo in ((), ("-p",)):
                        result = self.run_program("kordump", *echo, "t")
                        shown = progress("t.fxh", "t.asc") + (expected if echo else b"")
                        self.assertReport(result, "kordump", "EConvertError",
                                          "Invalid argument to time encode.", stdout=shown)
                        self.assertEqual(self.read("t.asc"), expected)

    def test_trailing_bytes_are_ignored(self):
        for extra in range(0, 16):
            with self.subTest(extra=extra):
                self.write("t.fxh", records((20090818, 50709, 8712, 8715)) + b"\xff" * extra)
                self.assertOutcome(self.run_program("kordump", "-p", "t"), 0,
                                   progress("t.fxh", "t.asc") + b"18/08/2009 14:05:09 8712 8715\r\n")
                self.assertEqual(self.read("t.asc"), b"18/08/2009 14:05:09 8712 8715\r\n")

    def test_empty_record_file_gives_empty_text_file(self):
        self.write("t.fxh", b"")
        self.write("t.asc", b"older and longer text\r\n")
        self.assertOutcome(self.run_program("kordump", "-p", "t"), 0, progress("t.fxh", "t.asc"))
        self.assertEqual(self.read("t.asc"), b"")


class Files(BlackBoxCase):
    def test_existing_text_file_is_replaced_by_shorter_text(self):
        self.write("t.asc", b"x" * 5000)
        self.write("t.fxh", records((20090818, 50709, 8712, 8715)))
        self.assertOutcome(self.run_program("kordump", "t.fxh"), 0, progress("t.fxh", "t.asc"))
        self.assertEqual(self.read("t.asc"), b"18/08/2009 14:05:09 8712 8715\r\n")

    def test_missing_record_file_touches_no_text_file(self):
        self.assertOutcome(self.run_program("kordump", "-p", "t"), 0, b"ERROR: File not found t.fxh")
        self.assertEqual(os.listdir(self.dir), [])

    def test_an_input_that_would_be_its_own_output_is_left_untouched(self):
        code = harness.TARGET.expect["same_file_code"]
        self.write("t.asc", records((20090818, 50709, 8712, 8715)))
        result = self.run_program("kordump", "t.asc")
        self.assertReport(result, "kordump", "EInOutError", "I/O error %d." % code)
        self.assertEqual(self.read("t.asc"), records((20090818, 50709, 8712, 8715)))

    def test_an_output_name_leading_to_the_input_is_refused(self):
        # The links are made on the host; a Windows build under Wine sees the same file.
        data = records((20090818, 50709, 8712, 8715))
        self.write("t.fxh", data)
        os.symlink("t.fxh", self.path("t.asc"))
        result = self.run_program("kordump", "-p", "t")
        self.assertReport(result, "kordump", "EInOutError", "I/O error 32.")
        self.assertEqual(self.read("t.fxh"), data)

    def test_directory_of_the_output_name_fails_with_access_denied(self):
        self.write("t.fxh", records((20090818, 50709, 8712, 8715)))
        os.mkdir(self.path("t.asc"))
        result = self.run_program("kordump", "t")
        self.assertReport(result, "kordump", "EInOutError", "File access denied.")
        self.assertEqual(os.listdir(self.path("t.asc")), [])
        self.assertEqual(self.read("t.fxh"), records((20090818, 50709, 8712, 8715)))


def generated_locales():
    """A directory with en_US.UTF-8, de_DE.UTF-8 and fi_FI.UTF-8 compiled by localedef, or None."""
    if harness.TARGET.platform != "posix" or shutil.which("localedef") is None:
        return None
    if not os.path.exists("/usr/share/i18n/locales/en_US"):
        return None
    directory = tempfile.mkdtemp(prefix="korlocales-")
    for name in ("en_US", "de_DE", "fi_FI"):
        harness.run_bounded(["localedef", "-i", name, "-f", "UTF-8",
                             os.path.join(directory, name + ".UTF-8")], harness.RUN_SECONDS,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return directory


def locale_source(t_fmt, t_fmt_ampm):
    """The source of a locale that is en_US but for its time format and 12-hour time format."""
    copied = "".join('%s\ncopy "en_US"\nEND %s\n' % (category, category) for category in (
        "LC_IDENTIFICATION", "LC_CTYPE", "LC_COLLATE", "LC_MONETARY", "LC_NUMERIC", "LC_MESSAGES",
        "LC_PAPER", "LC_NAME", "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT"))
    return copied + "\n".join([
        "LC_TIME",
        'abday "Sun";"Mon";"Tue";"Wed";"Thu";"Fri";"Sat"',
        'day "Sunday";"Monday";"Tuesday";"Wednesday";"Thursday";"Friday";"Saturday"',
        'abmon "Jan";"Feb";"Mar";"Apr";"May";"Jun";"Jul";"Aug";"Sep";"Oct";"Nov";"Dec"',
        'mon "January";"February";"March";"April";"May";"June";"July";"August";"September";'
        '"October";"November";"December"',
        'd_t_fmt "%a %d %b %Y %r"',
        'd_fmt "%m/%d/%Y"',
        't_fmt "' + t_fmt + '"',
        't_fmt_ampm "' + t_fmt_ampm + '"',
        'am_pm "AM";"PM"',
        "END LC_TIME",
        ""])


class Locales(BlackBoxCase):
    @classmethod
    def setUpClass(cls):
        cls.locales = generated_locales()

    @classmethod
    def tearDownClass(cls):
        if cls.locales:
            shutil.rmtree(cls.locales, ignore_errors=True)

    def test_time_text_follows_the_locale_time_format(self):
        # Wine has locale data of its own; a POSIX build needs the locales compiled.
        posix = harness.TARGET.platform == "posix"
        if posix and self.locales is None:
            self.skipTest("needs localedef and the locales package's sources to build test locales")
        data = records((20090818, 0, 1, 2), (20090818, 32707, 1, 2), (20090818, 50709, 1, 2))
        self.write("t.fxh", data)
        for locale, times in harness.TARGET.expect["locale_times"]:
            with self.subTest(locale=locale):
                if posix and locale != "C" and not locale.startswith("xx") and \
                        not os.path.isdir(os.path.join(self.locales, locale)):
                    self.skipTest("localedef could not build " + locale)
                env = {"LC_ALL": locale}
                if posix:
                    env["LOCPATH"] = self.locales
                result = self.run_program("kordump", "t", env=env)
                self.assertOutcome(result, 0, progress("t.fxh", "t.asc"))
                self.assertEqual(self.read("t.asc"),
                                 b"".join(b"18/08/2009 " + t + b" 1 2\r\n" for t in times))

    def test_lc_time_alone_chooses_the_time_format(self):
        self.requirePlatform("posix", "LC_TIME is a category of the POSIX locale")
        if self.locales is None:
            self.skipTest("needs localedef and the locales package's sources to build test locales")
        self.write("t.fxh", records((20090818, 50709, 1, 2)))
        env = {"LOCPATH": self.locales, "LC_ALL": "", "LANG": "C", "LC_TIME": "en_US.UTF-8"}
        result = self.run_program("kordump", "t", env=env)
        self.assertOutcome(result, 0, progress("t.fxh", "t.asc"))
        self.assertEqual(self.read("t.asc"), b"18/08/2009 02:05:09 PM 1 2\r\n")

    def test_time_text_follows_the_12_hour_format_and_percent_signs_of_the_locale(self):
        self.requirePlatform("posix", "the locale sources are compiled by the POSIX localedef")
        if shutil.which("localedef") is None or not os.path.exists("/usr/share/i18n/locales/en_US"):
            self.skipTest("needs localedef and the locales package's sources to build test locales")
        cases = [
            # %r stands for the locale's own 12-hour format, here with the designator in front.
            ("xx_AMPM", "%r", "%p %I:%M:%S", [b"AM 01:01:01", b"PM 02:05:09"]),
            # "%%" writes one "%", which then stands between the parts of the time.
            ("xx_PERCENT", "%H%%%M%%%S", "%I:%M:%S %p", [b"01%01%01", b"14%05%09"]),
        ]
        self.write("t.fxh", records((20090818, 3661, 8712, 8715), (20090818, 50709, 8712, 8715)))
        locales = self.path("locales")
        for name, t_fmt, t_fmt_ampm, times in cases:
            with self.subTest(locale=name):
                source = self.write("locales/" + name, locale_source(t_fmt, t_fmt_ampm))
                built = harness.run_bounded(["localedef", "-i", source, "-f", "UTF-8",
                                             os.path.join(locales, name + ".UTF-8")],
                                            harness.RUN_SECONDS,
                                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
                if not os.path.isdir(os.path.join(locales, name + ".UTF-8")):
                    self.skipTest("localedef could not build %s: %s" % (name, built.stderr.decode()))
                lines = b"".join(b"18/08/2009 " + t + b" 8712 8715\r\n" for t in times)
                result = self.run_program("kordump", "-p", "t",
                                          env={"LOCPATH": locales, "LC_ALL": name + ".UTF-8"})
                self.assertOutcome(result, 0, progress("t.fxh", "t.asc") + lines)
                self.assertEqual(self.read("t.asc"), lines)
