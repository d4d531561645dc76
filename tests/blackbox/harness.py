"""Runs the built programs as a user does, in fresh temporary directories.

The programs under test, an optional launcher (such as wine) and the platform's row of
expectations are set once by run.py; every test reads them from here.
"""

import errno
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import tempfile
import time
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


# --- bounded waits ---------------------------------------------------------------------------
#
# Every wait of a case has a bound of its own: a program that never reaches the state waited
# for fails that case within seconds, with a message that names what it waited for, instead of
# holding the whole suite until its timeout.

WAIT_SECONDS = 10  # the bound of one wait for a state that comes at once when all is well
RUN_SECONDS = 60  # the bound of one whole run of a program, a long conversion included


def wait_until(predicate, what, seconds=WAIT_SECONDS, process=None):
    """Polls `predicate` until it gives a true value, and gives that value. Fails naming `what`
    once `seconds` have passed, or at once when the started `process` has ended meanwhile."""
    deadline = time.monotonic() + seconds
    while True:
        if process is not None and process.poll() is not None:
            # The state may have come just before the end; it is looked at once more (a look
            # into /proc of the ended program fails, and counts as the state not come).
            try:
                value = predicate()
            except OSError:
                value = None
            if value:
                return value
            raise AssertionError("the program ended (exit %d) before %s"
                                 % (process.returncode, what))
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("gave up after %g s waiting for %s" % (seconds, what))
        time.sleep(0.005)


# --- Watching a running program from outside (POSIX /proc) ------------------------------------

def history(count, first=0):
    """`count` valid lines and the records they give."""
    rows = [(20090818, (first + i) % 86400, 8712 + i, -(first + i)) for i in range(count)]
    text = b"".join(b"18/08/2009 %02d:%02d:%02d %d %d\r\n" % (
        s // 3600, s % 3600 // 60, s % 60, v1, v2) for _, s, v1, v2 in rows)
    return text, b"".join(struct.pack("<4i", *row) for row in rows)


def process_state(pid):
    with open("/proc/%d/stat" % pid) as f:
        return f.read().rsplit(")", 1)[1].split()[0]


def blocked_in_pipe(pid, kind=""):
    """True while the process sleeps in a pipe's read or write (`kind`: "read", "write", or ""
    for either); false once it has ended."""
    try:
        with open("/proc/%d/wchan" % pid) as f:
            wchan = f.read()
        return process_state(pid) == "S" and ("pipe_" + kind if kind else "pipe") in wchan
    except FileNotFoundError:
        return False


def size_of(path):
    return os.path.getsize(path) if os.path.exists(path) else -1


def file_position(pid, path):
    """The position of the process's descriptor open on `path`."""
    for fd in os.listdir("/proc/%d/fd" % pid):
        if os.readlink("/proc/%d/fd/%s" % (pid, fd)) == path:
            with open("/proc/%d/fdinfo/%s" % (pid, fd)) as f:
                return int(f.readline().split()[1])
    raise AssertionError(path + " is not open")


def finish(process, what="the program to end", seconds=WAIT_SECONDS):
    """Waits for a started program to end and gives its Result; its stdout and stderr are read
    if they are pipes of the Popen. A program still running after `seconds` is killed and the
    case fails naming `what`."""
    try:
        stdout, stderr = process.communicate(timeout=seconds)
    except subprocess.TimeoutExpired:
        end_if_running(process)
        raise AssertionError("gave up after %g s waiting for %s" % (seconds, what)) from None
    return Result(process.returncode, stdout or b"", stderr or b"")


def read_pipe(source, what, seconds=WAIT_SECONDS, size=None):
    """Reads a pipe, FIFO or terminal (a descriptor or a file object) until no writer is left,
    or until `size` bytes have come; fails naming `what` if that takes more than `seconds`."""
    fd = source if isinstance(source, int) else source.fileno()
    deadline = time.monotonic() + seconds
    received = bytearray()
    while size is None or len(received) < size:
        remaining = deadline - time.monotonic()
        if remaining <= 0 or not select.select([fd], [], [], remaining)[0]:
            raise AssertionError("gave up after %g s waiting for %s (%d bytes came)"
                                 % (seconds, what, len(received)))
        try:
            part = os.read(fd, 65536 if size is None else min(65536, size - len(received)))
        except BlockingIOError:
            continue
        except OSError as error:
            if error.errno == errno.EIO:  # a terminal whose other side is closed
                break
            raise
        if not part:
            break
        received += part
    return bytes(received)


def open_fifo_for_writing(path, what, seconds=WAIT_SECONDS):
    """Opens the FIFO `path` for writing as soon as a reader has it open (a program waiting in
    its own open counts) and gives it as an unbuffered file; it does not block, for write_pipe.
    Fails naming `what` if no reader comes within `seconds`."""
    def attempt():
        try:
            return os.open(path, os.O_WRONLY | os.O_NONBLOCK)
        except OSError as error:
            if error.errno == errno.ENXIO:  # no reader yet
                return None
            raise
    return os.fdopen(wait_until(attempt, what, seconds), "wb", buffering=0)


def write_pipe(target, data, what, seconds=WAIT_SECONDS):
    """Writes all of `data` to a pipe or FIFO that does not block (a descriptor or a file
    object) as its reader takes it; fails naming `what` if that takes more than `seconds`."""
    fd = target if isinstance(target, int) else target.fileno()
    deadline = time.monotonic() + seconds
    view = memoryview(data)
    while view:
        remaining = deadline - time.monotonic()
        if remaining <= 0 or not select.select([], [fd], [], remaining)[1]:
            raise AssertionError("gave up after %g s waiting for %s (%d bytes left)"
                                 % (seconds, what, len(view)))
        try:
            view = view[os.write(fd, view):]
        except BlockingIOError:
            continue


# --- runs ------------------------------------------------------------------------------------

def run(program, args, cwd, env=None, stdin=subprocess.DEVNULL, as_nobody=False, shell_wrap=None,
        timeout=RUN_SECONDS, stdout=subprocess.PIPE):
    """Runs a program with the argument words `args` in `cwd`; gives code, stdout, stderr.
    `stdout` may name a descriptor of the test's own; stdout is then empty in the result."""
    command = TARGET.launcher + [TARGET.programs[program]] + list(args)
    if as_nobody:
        command = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"] + command
    if shell_wrap is not None:
        # The command runs under sh with a redirection of its own, e.g. 'exec "$@" >&-'.
        command = ["sh", "-c", shell_wrap, "sh"] + command
    completed = run_bounded(command, timeout, cwd=cwd, env=base_env(env), stdin=stdin,
                            stdout=stdout, stderr=subprocess.PIPE)
    return Result(completed.returncode, completed.stdout or b"", completed.stderr)


def run_bounded(command, seconds, **kwargs):
    """subprocess.run with a bound: a command still running after `seconds` is killed and the
    case fails naming it."""
    try:
        return subprocess.run(command, timeout=seconds, **kwargs)
    except subprocess.TimeoutExpired:
        raise AssertionError("gave up after %g s waiting for %s to end"
                             % (seconds, " ".join(map(str, command)))) from None


def end_if_running(process):
    """Kills a started program that is still running and collects it; bounded as well, since
    a process it started may hold its pipes open."""
    if process.poll() is None:
        process.kill()
    try:
        process.communicate(timeout=WAIT_SECONDS)
    except subprocess.TimeoutExpired:
        pass


def windows_path(path):
    """The name under which a Windows program under Wine reaches a file of the host."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def run_command_line(program, rest, cwd, env=None, hold=None, read_only_stdout=None,
                     timeout=2 * RUN_SECONDS):
    """Runs a Windows program with the exact command line '"<program>"' + `rest` (bytes), as a
    command prompt would; with `hold`, another process holds that file open meanwhile; with
    `read_only_stdout`, standard output is that file, opened for reading only."""
    line = b'"' + windows_path(TARGET.programs[program]).encode() + b'"' + rest
    command = TARGET.launcher + [TARGET.command_line_runner]
    if hold is not None:
        command += ["--hold", hold]
    if read_only_stdout is not None:
        command += ["--read-only-stdout", read_only_stdout]
    command.append(line.hex())
    completed = run_bounded(command, timeout, cwd=cwd, env=base_env(env), stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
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

    def start(self, program, *args, stdout=subprocess.PIPE, ignore=()):
        """Starts a program in the working directory and gives its Popen, with stderr a pipe;
        `ignore` names signals it starts with ignored, as under nohup. A program still running
        when the case ends, blocked or stopped where a case failed midway, is killed then."""
        command = TARGET.launcher + [TARGET.programs[program]] + list(args)

        def ignore_signals():
            for number in ignore:
                signal.signal(number, signal.SIG_IGN)

        process = subprocess.Popen(command, cwd=self.dir, env=base_env(), stdin=subprocess.DEVNULL,
                                   stdout=stdout, stderr=subprocess.PIPE, preexec_fn=ignore_signals)
        self.addCleanup(end_if_running, process)
        return process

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
