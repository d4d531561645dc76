"""Runs the built programs as a user does, in fresh temporary directories.

The programs under test, an optional launcher (such as wine) and the platform's row of
expectations are set once by run.py; every test reads them from here.
"""

import os
import re
import shutil
import subprocess
import tempfile
import unittest
from dataclasses import dataclass

from platforms import PLATFORMS


@dataclass
class Target:
    programs: dict  # "korpack" / "kordump" -> absolute path
    launcher: list  # command words put in front of the program, may be empty
    platform: str
    command_line_runner: str = None  # the Windows tool that starts a program with an exact line
    emulated: bool = False  # the launcher is a user-mode emulator (qemu-i386, say)

    @property
    def expect(self):
        return PLATFORMS[self.platform]


TARGET = None  # set by run.py


def configure(korpack, kordump, launcher, platform, command_line_runner=None, emulated=False):
    global TARGET
    TARGET = Target({"korpack": os.path.abspath(korpack), "kordump": os.path.abspath(kordump)},
                    list(launcher), platform,
                    os.path.abspath(command_line_runner) if command_line_runner else None,
                    emulated)


@dataclass
class Result:
    code: int
    stdout: bytes
    stderr: bytes


def base_env(extra=None):
    env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k != "LANG"}
    env.update(TARGET.expect["clock24_env"])
    if extra:
        env.update(extra)
    return env


def run(program, args, cwd, env=None, stdin=subprocess.DEVNULL, as_nobody=False, shell_wrap=None,
        timeout=120, stdout=subprocess.PIPE):
    """Runs a program with the argument words `args` in `cwd`; gives code, stdout, stderr.
    `stdout` may name a descriptor of the test's own; stdout is then empty in the result."""
    command = TARGET.launcher + [TARGET.programs[program]] + list(args)
    if as_nobody:
        command = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"] + command
    if shell_wrap is not None:
        # The command runs under sh with a redirection of its own, e.g. 'exec "$@" >&-'.
        command = ["sh", "-c", shell_wrap, "sh"] + command
    completed = subprocess.run(command, cwd=cwd, env=base_env(env), stdin=stdin,
                               stdout=stdout, stderr=subprocess.PIPE, timeout=timeout)
    return Result(completed.returncode, completed.stdout or b"", completed.stderr)


def windows_path(path):
    """The name under which a Windows program under Wine reaches a file of the host."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def run_command_line(program, rest, cwd, env=None, hold=None, timeout=120):
    """Runs a Windows program with the exact command line '"<program>"' + `rest` (bytes), as a
    command prompt would; with `hold`, another process holds that file open meanwhile."""
    line = b'"' + windows_path(TARGET.programs[program]).encode() + b'"' + rest
    command = TARGET.launcher + [TARGET.command_line_runner]
    if hold is not None:
        command += ["--hold", hold]
    command.append(line.hex())
    completed = subprocess.run(command, cwd=cwd, env=base_env(env), stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
    return Result(completed.returncode, completed.stdout, completed.stderr)


REPORT_PATTERN = re.compile(
    rb"\AException (EInOutError|EConvertError|EOutOfMemory) in module (\S+) at ([0-9A-F]{8})\.\r\n(.*)\r\n\r\n\Z",
    re.S)


def can_drop_privileges():
    return os.geteuid() == 0 and shutil.which("setpriv") is not None


class BlackBoxCase(unittest.TestCase):
    """A test with a fresh working directory, removed afterwards."""

    maxDiff = None

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="korbb-")
        os.chmod(self.dir, 0o777)

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    # --- files -------------------------------------------------------------------------------

    def path(self, name):
        return os.path.join(self.dir, name)

    def write(self, name, data, mode=None):
        path = self.path(name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data.encode("latin-1") if isinstance(data, str) else data)
        if mode is not None:
            os.chmod(path, mode)
        return path

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def exists(self, name):
        return os.path.lexists(self.path(name))

    # --- running -----------------------------------------------------------------------------

    def run_program(self, program, *args, **kwargs):
        cwd = kwargs.pop("cwd", self.dir)
        return run(program, args, cwd, **kwargs)

    def run_line(self, program, rest, **kwargs):
        cwd = kwargs.pop("cwd", self.dir)
        return run_command_line(program, rest, cwd, **kwargs)

    def module(self, program):
        return TARGET.expect["module"][program].encode()

    def assertOutcome(self, result, code, stdout=b"", stderr=b""):
        self.assertEqual((result.code, result.stdout, result.stderr), (code, stdout, stderr))

    def assertReport(self, result, program, kind, message, stdout=b""):
        """The run ended through the failure report: stdout first, then the report, exit 1."""
        self.assertEqual(result.stdout, stdout)
        self.assertEqual(result.code, 1, result.stderr)
        match = REPORT_PATTERN.match(result.stderr)
        self.assertIsNotNone(match, result.stderr)
        self.assertEqual(match.group(1), kind.encode())
        self.assertEqual(match.group(2), self.module(program))
        # An offset into the program's image, not an absolute address: the programs are far
        # smaller than 16 MiB.
        self.assertLess(int(match.group(3), 16), 0x1000000, "an absolute address")
        expected = message.encode("latin-1") if isinstance(message, str) else message
        if TARGET.expect["report_bytes"] is not None:
            expected = expected.translate(TARGET.expect["report_bytes"])
        self.assertEqual(match.group(4), expected)

    def assertMatchesConverted(self, result, progress_lines):
        """The run converted the matches whose progress lines are given, in the search's order:
        ascending byte order where the platform sorts, any order where the system decides."""
        expected = b"".join(progress_lines)
        if TARGET.expect["search_order"] == "bytes":
            self.assertOutcome(result, 0, expected)
        else:
            self.assertEqual((result.code, result.stderr), (0, b""))
            self.assertEqual(sorted(result.stdout.split(b"\r\n")), sorted(expected.split(b"\r\n")))

    def requireNobody(self):
        if not can_drop_privileges():
            self.skipTest("needs root and setpriv to run the program as an unprivileged user, "
                          "since root ignores file modes")

    def requirePlatform(self, platform, why):
        if TARGET.platform != platform:
            self.skipTest(why)

    def requireNativeProcess(self, why):
        """Skips a case that looks into the program's process from outside (its /proc entries,
        its address space) when a user-mode emulator runs the program: the process is then the
        emulator's, and what it shows is the emulator's, not the program's."""
        if TARGET.emulated:
            self.skipTest("under a user-mode emulator: " + why)


def progress(received, output):
    return b"Reading " + received.encode("latin-1") + b" Writing " + output.encode("latin-1") + b"\r\n"
