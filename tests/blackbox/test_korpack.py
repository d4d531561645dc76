"""korpack: history text files into record files."""

import os
import stat
import struct

import harness
from harness import BlackBoxCase, progress

LINE = b"18/08/2009 14:05:09 8712 8715"
RECORD = struct.pack("<4i", 20090818, 50709, 8712, 8715)


def records(*rows):
    return b"".join(struct.pack("<4i", *row) for row in rows)


def invalid(text):
    return "'" + text + "' is not a valid integer value."


# Lines that stray from the standard form: the record they give, or the message they end with.
LINE_CASES = [
    (b"18/08/2009 14:05:09 8712 8715", RECORD),
    (b"18/08/2009 14:05:09 8712 8715   ", RECORD),
    (b"18/08/2009 14:05:09 8712 8715\t\t", RECORD),
    (b"18/08/2009 14:05:09 8712   8715", RECORD),
    (b"18-08-2009 14:05:09 8712 8715", RECORD),
    (b"18.08.2009 14:05:09 8712 8715", RECORD),
    (b"18/08/2009 14.05.09 8712 8715", RECORD),
    (b"18/08/2009 14:05:09.250 8712 8715", RECORD),
    (b"18/08/2009 14:05:09 -8712 +8715", records((20090818, 50709, -8712, 8715))),
    (b"18/08/2009 14:05:09 $10 0x1F", records((20090818, 50709, 16, 31))),
    (b"18/08/2009 14:05:09 -2147483648 2147483647",
     records((20090818, 50709, -2147483648, 2147483647))),
    (b"18/08/2009 14:05:09 0008712 08715", RECORD),
    (b"31/12/9999 23:59:59 0 -0", records((99991231, 86399, 0, 0))),
    (b"00/00/0000 00:00:00 1 2", records((0, 0, 1, 2))),
    (b"18/08/2009 99:99:99 1 2", records((20090818, 362439, 1, 2))),
    (b"18/08/2009 -1:00:00 1 2", records((20090818, -3600, 1, 2))),
    (b"18/08/2009 $A:00:00 1 2", records((20090818, 36000, 1, 2))),
    (b"18/08/2009 14:05:09 8712 8715\x00junk", RECORD),  # the text after a NUL is ignored
    (b"18/08/2009 14:05:09 \x008712 \x00\x01\x1f8715\x00", RECORD),  # codes 0 to 32 trimmed
    (b"18/08/2009 14:05:09 8712 !8715", invalid("!8715")),  # and no code above
    (b"18/08/2009 14:05:09 8712", invalid("")),
    (b"18/08/2009 14:05:09", invalid("")),
    (b"18/08/2009 14:05:09 8712 8715 1", invalid("8715 1")),
    (b"18/08/2009  14:05:09 8712 8715", invalid(" ")),
    (b"18/08/2009 14:05:09  8712 8715", invalid("")),
    (b"18/08/2009 14:05:09 8712\t8715", invalid("")),
    (b"18/08/2009 14:05:09 8712\t8715 ", invalid("8712\t8715")),
    (b"18/08/2009\t14:05:09 8712 8715", invalid("2 ")),
    (b"18/08/2009 9:05:09 8712 8715", invalid("9:")),
    (b"18/08/2009 02:05:09 PM 8712 8715", invalid("PM")),
    (b"18/08/2009 PM 02:05:09 8712 8715", invalid("PM")),
    (b"2009-08-18 14:05:09 8712 8715", invalid("8-189-20")),
    (b"18/08/2009 14:05 8712 8715", invalid("")),
    (b"18/08/2009 14:05:09 8712 1e3", invalid("1e3")),
    (b"18/08/2009 14:05:09 8712 12.0", invalid("12.0")),
    (b"18/08/2009 14:05:09 2147483648 1", invalid("2147483648")),
    (b"18/08/2009 14:05:09 $100000000 1", invalid("$100000000")),
    (b"18/08/2009 14:05:09 8712 \x85", invalid("\x85")),
    (b"18/08/2009 14:05:09 8712 87x\x00y", invalid("87x\x00y")),  # the message names it all
    (b"", invalid("")),
    (b"no-space-at-all", invalid("")),
    (b" 18/08/2009 14:05:09 8712 8715", invalid("")),
    (b"8/8/2009 14:05:09 8712 8715", invalid("")),
    (b"8/08/2009 14:05:09 8712 8715", invalid("009 8/8/")),
]


class Lines(BlackBoxCase):
    def test_each_line_gives_its_record_or_its_message(self):
        for line, outcome in LINE_CASES:
            with self.subTest(line=line):
                self.write("t.asc", line + b"\r\n")
                result = self.run_program("korpack", "t")
                if isinstance(outcome, bytes):
                    self.assertOutcome(result, 0, progress("t.asc", "t.fxh"))
                    self.assertEqual(self.read("t.fxh"), outcome)
                else:
                    self.assertReport(result, "korpack", "EConvertError", outcome.encode("latin-1"),
                                      stdout=progress("t.asc", "t.fxh"))
                    self.assertEqual(self.read("t.fxh"), b"")

    def test_line_ends(self):
        three = records(*[(20090818, 50709, 8712, 8715)] * 3)
        cases = [
            (LINE + b"\r\n" + LINE + b"\r\n" + LINE + b"\r\n", three),
            (LINE + b"\n" + LINE + b"\n" + LINE + b"\n", three),
            (LINE + b"\r\n" + LINE + b"\n" + LINE, three),
            (LINE + b"\n" + LINE + b"\n" + LINE + b"\r", three),
            (LINE + b"\r\r\n" + b"18/08/2009 14:05:09 87\r12 8715\n", records(
                (20090818, 50709, 8712, 8715), (20090818, 50709, 8712, 8715))),
            (LINE + b"\x1a" + b"garbage", RECORD),
            (LINE + b"\r\n" + LINE + b"\r\n\x1a" + b"garbage\r\n", records(*[(20090818, 50709, 8712, 8715)] * 2)),
            (LINE + b"\r\n" + LINE + b" \x1a\r\n" + LINE, records(*[(20090818, 50709, 8712, 8715)] * 2)),
            (b"", b""),
            (b"\x1a", b""),
            (b"\x1a" + LINE + b"\r\n", b""),
            (LINE + b" " * 300 + b"\r\n", RECORD),
        ]
        for data, expected in cases:
            with self.subTest(data=data[:80]):
                self.write("t.asc", data)
                self.assertOutcome(self.run_program("korpack", "t"), 0, progress("t.asc", "t.fxh"))
                self.assertEqual(self.read("t.fxh"), expected)

    def test_lone_carriage_returns_make_one_long_line(self):
        self.write("t.asc", LINE + b"\r" + LINE + b"\r")
        result = self.run_program("korpack", "t")
        self.assertReport(result, "korpack", "EConvertError",
                          invalid("871518/08/2009 14:05:09 8712 8715").encode(),
                          stdout=progress("t.asc", "t.fxh"))

    def test_two_line_ends_at_the_end_give_an_empty_last_line(self):
        self.write("t.asc", LINE + b"\r\n\r\n")
        result = self.run_program("korpack", "t")
        self.assertReport(result, "korpack", "EConvertError", invalid("").encode(),
                          stdout=progress("t.asc", "t.fxh"))
        self.assertEqual(self.read("t.fxh"), RECORD)

    def test_failure_on_line_k_keeps_exactly_the_records_before_it(self):
        for k in (1, 2, 4096, 4097, 10000):
            with self.subTest(k=k):
                rows = [(20090818 + i % 10, i % 86400, i, -i) for i in range(k - 1)]
                text = b"".join(b"%02d/08/2009 %02d:%02d:%02d %d %d\n" % (
                    d % 100, s // 3600, s % 3600 // 60, s % 60, v1, v2) for d, s, v1, v2 in rows)
                self.write("t.asc", text + b"18/08/2009 14:05:09 bad 1\n" + LINE + b"\n")
                result = self.run_program("korpack", "t")
                self.assertReport(result, "korpack", "EConvertError", invalid("bad").encode(),
                                  stdout=progress("t.asc", "t.fxh"))
                self.assertEqual(self.read("t.fxh"), records(*rows))

    def test_a_million_empty_lines_fail_on_the_first(self):
        self.write("t.asc", b"\r\n" * 1000000)
        result = self.run_program("korpack", "t")
        self.assertReport(result, "korpack", "EConvertError", invalid("").encode(),
                          stdout=progress("t.asc", "t.fxh"))
        self.assertEqual(self.read("t.fxh"), b"")

    def test_a_long_line_converts_like_a_short_one(self):
        self.write("t.asc", b"18/08/2009 14:05:09 8712 " + b" " * 3000000 + b"8715" + b"\t" * 3000000 + b"\n" + LINE)
        self.assertOutcome(self.run_program("korpack", "t"), 0, progress("t.asc", "t.fxh"))
        self.assertEqual(self.read("t.fxh"), RECORD + RECORD)


class Files(BlackBoxCase):
    def test_existing_record_file_is_replaced_and_emptied_when_the_first_line_fails(self):
        self.write("t.fxh", b"x" * 1000)
        self.write("t.asc", LINE + b"\n")
        self.assertOutcome(self.run_program("korpack", "t"), 0, progress("t.asc", "t.fxh"))
        self.assertEqual(self.read("t.fxh"), RECORD)
        self.write("t.asc", b"bad line\n")
        result = self.run_program("korpack", "t")
        self.assertEqual(result.code, 1)
        self.assertEqual(self.read("t.fxh"), b"")

    def test_created_record_file_has_ordinary_permissions(self):
        self.requirePlatform("posix", "file modes are POSIX")
        self.write("t.asc", LINE + b"\n")
        result = self.run_program("korpack", "t", shell_wrap='umask 027; exec "$@"')
        self.assertEqual(result.code, 0)
        self.assertEqual(stat.S_IMODE(os.stat(self.path("t.fxh")).st_mode), 0o640)

    def test_an_input_that_would_be_its_own_output_is_left_untouched(self):
        code = harness.TARGET.expect["same_file_code"]
        message = "I/O error %d." % code
        self.write("t.fxh", LINE + b"\n")
        result = self.run_program("korpack", "t.fxh")
        self.assertReport(result, "korpack", "EInOutError", message)
        self.assertEqual(self.read("t.fxh"), LINE + b"\n")

    def test_an_output_name_leading_to_the_input_is_refused(self):
        # The links are made on the host; a Windows build under Wine sees the same file.
        for make_link in (os.symlink, os.link):
            with self.subTest(link=make_link.__name__):
                for name in ("t.asc", "t.fxh"):
                    if self.exists(name):
                        os.remove(self.path(name))
                self.write("t.asc", LINE + b"\n")
                make_link(self.path("t.asc") if make_link is os.link else "t.asc", self.path("t.fxh"))
                result = self.run_program("korpack", "t.asc")
                self.assertReport(result, "korpack", "EInOutError", "I/O error 32.")
                self.assertEqual(self.read("t.asc"), LINE + b"\n")

    def test_unreadable_history_file_fails_with_access_denied(self):
        self.requireNobody()
        self.write("t.asc", LINE + b"\n", mode=0o000)
        result = self.run_program("korpack", "t", as_nobody=True)
        self.assertReport(result, "korpack", "EInOutError", "File access denied.")
        self.assertFalse(self.exists("t.fxh"))

    def test_directory_of_the_output_name_fails_with_access_denied(self):
        self.write("t.asc", LINE + b"\n")
        os.mkdir(self.path("t.fxh"))
        result = self.run_program("korpack", "t")
        self.assertReport(result, "korpack", "EInOutError", "File access denied.")
        self.assertEqual(os.listdir(self.path("t.fxh")), [])
        self.assertEqual(self.read("t.asc"), LINE + b"\n")

    def test_three_matches_whose_second_fails(self):
        self.write("a.asc", LINE + b"\n" + LINE + b"\n")
        self.write("b.asc", LINE + b"\n" + b"18/08/2009 14:05:09 1\n")
        self.write("c.asc", LINE + b"\n")
        self.write("c.fxh", b"earlier")
        result = self.run_program("korpack", "*.asc")
        self.assertReport(result, "korpack", "EConvertError", invalid("").encode(),
                          stdout=progress("a.asc", "a.fxh") + progress("b.asc", "b.fxh"))
        self.assertEqual(self.read("a.fxh"), RECORD * 2)
        self.assertEqual(self.read("b.fxh"), RECORD)
        self.assertEqual(self.read("c.fxh"), b"earlier")
