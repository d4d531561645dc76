#!/usr/bin/env python3
"""Black-box suite: runs korpack and kordump as a user does and compares exact bytes.

  run.py --korpack PATH --kordump PATH [--launcher=WORD ...] [--emulated]
         [--platform posix|win32] [--command-line-runner PATH] [SUITE ...]

SUITE names a test module (frontend, korpack, kordump, roundtrip, faults, interruptions,
plumbing, stops_and_pipes, windows); all run by default. The windows suite needs the Windows
build's RunCommandLineWin32 tool (--command-line-runner).

Each --launcher gives one word of the command put in front of the programs, in order; a word
that starts with a dash is given as --launcher=WORD (e.g. --launcher=qemu-i386 --launcher=-L
--launcher=/root). --emulated says that this command is a user-mode emulator: the cases that
look into the program's own process, or limit its address space, then skip with the reason.
"""

import argparse
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import harness  # noqa: E402

SUITES = ["frontend", "korpack", "kordump", "roundtrip", "faults", "interruptions", "plumbing",
          "stops_and_pipes",
          "windows"]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    parser.add_argument("--korpack", required=True)
    parser.add_argument("--kordump", required=True)
    parser.add_argument("--launcher", action="append", default=[],
                        help="a word put in front of each program (repeat for more words; "
                             "--launcher=WORD for a word that starts with a dash)")
    parser.add_argument("--emulated", action="store_true",
                        help="the launcher is a user-mode emulator that runs the programs")
    parser.add_argument("--platform", default="posix", choices=["posix", "win32"])
    parser.add_argument("--command-line-runner", default=None,
                        help="the Windows tool that starts a program with an exact command line")
    parser.add_argument("-v", "--verbose", action="store_true")
    parser.add_argument("suites", nargs="*", default=SUITES)
    options = parser.parse_args()

    harness.configure(options.korpack, options.kordump, options.launcher, options.platform,
                      options.command_line_runner, options.emulated)
    loader = unittest.TestLoader()
    suite = unittest.TestSuite()
    for name in options.suites:
        suite.addTests(loader.loadTestsFromName("test_" + name))
    runner = unittest.TextTestRunner(verbosity=2 if options.verbose else 1)
    result = runner.run(suite)
    # A case counts once however many of its subtests failed.
    failed = len({getattr(test, "test_case", test).id() for test, _ in result.failures + result.errors})
    passed = result.testsRun - failed - len(result.skipped)
    print(f"blackbox: {passed} passed, {failed} failed, {len(result.skipped)} skipped")
    return 0 if result.wasSuccessful() and result.testsRun > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
