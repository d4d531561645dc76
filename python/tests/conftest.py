"""What the module's tests share: the programs of the same build, run in a temporary
directory, and a history text with lines of every kind the reading rules know."""

import os
import shutil
import subprocess

import pytest


def program(name):
    """The path of the built program `name` (korpack or kordump), from the environment."""
    path = os.environ.get(name.upper())
    if not path:
        pytest.skip(f"{name.upper()} does not name the built {name}")
    return path


def run_program(name, argument, directory, env=None):
    """Runs the program on `argument` in `directory`, as a user does; gives the finished process."""
    return subprocess.run([program(name), argument], cwd=directory, capture_output=True,
                          env=env, timeout=120, check=False)


# Lines of every kind: standard ones with CR LF and LF, signs and extreme values, hexadecimal
# values, a lone CR inside a line (dropped), a line of another layout with more text after
# the seconds, and a last line without a line end.
MIXED_TEXT = (
    b"18/08/2009 14:05:09 8712 8715\r\n"
    b"18/08/2009 14:05:09 8712 8716\n"
    b"18/08/2009 14:10:41 -8709 +8712\r\n"
    b"19/08/2009 00:00:00 -2147483648 2147483647\r\n"
    b"19/08/2009 00:00:01 $7FFFFFFF $0\r\n"
    b"19/08/2009 23:5\r9:59 1 2\r\n"
    b"19-08-2009 07:05:09.250 123456789 1\n"
    b"20/08/2009 23:59:59 0 0"
)


@pytest.fixture
def workdir(tmp_path):
    return tmp_path


@pytest.fixture(scope="session")
def locales(tmp_path_factory):
    """A directory holding en_US.UTF-8 (a 12-hour clock) compiled by localedef, or a skip."""
    if shutil.which("localedef") is None:
        pytest.skip("needs localedef to build a test locale")
    directory = tmp_path_factory.mktemp("locales")
    built = subprocess.run(["localedef", "-i", "en_US", "-f", "UTF-8",
                            str(directory / "en_US.UTF-8")],
                           capture_output=True, timeout=120, check=False)
    if not (directory / "en_US.UTF-8").is_dir():
        pytest.skip("localedef could not build en_US.UTF-8: " + built.stderr.decode(errors="replace"))
    return directory


def pytest_report_header(config):
    """Which korpack the tests import: the build tree's, or an installed one."""
    import korpack
    return f"korpack {korpack.__version__} from {korpack.__file__}"
