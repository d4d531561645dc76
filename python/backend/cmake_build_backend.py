"""The build backend of pyproject.toml: builds the Python package korpack through the project's
own CMake, for the interpreter that runs the build (pip's), and packs it as a wheel.

It needs nothing but the standard library, CMake and a C++ compiler, and pybind11's CMake
package (Debian's pybind11-dev or python3-pybind11): pyproject.toml asks for no build
requirements, so `pip install .` works offline with pip's build isolation as without it.

Config settings (pip -C KEY=VALUE / --config-settings KEY=VALUE):
  build-dir=DIR  the CMake build tree, kept for the next build (relative to the source tree);
                 by default a temporary one, removed afterwards. A tree configured before is
                 built as it is configured, and only for the interpreter it was configured for.
The number of compile jobs is CMAKE_BUILD_PARALLEL_LEVEL where that is set, else the number of
processors.
"""

import base64
import hashlib
import io
import os
import re
import subprocess
import sys
import sysconfig
import tarfile
import tempfile
import time
import zipfile

SOURCE_DIR = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
PACKAGE = "korpack"


# --- Metadata: pyproject.toml's [project] table, the version from CMakeLists.txt -------------

def _read_toml(path):
    """pyproject.toml as a dict: by tomllib (Python 3.11) or tomli where installed, else by a
    reader of the subset that file uses (tables, strings, arrays of strings on one line)."""
    try:
        import tomllib
    except ImportError:
        try:
            import tomli as tomllib
        except ImportError:
            tomllib = None
    if tomllib is not None:
        with open(path, "rb") as file:
            return tomllib.load(file)
    return _read_simple_toml(path)


def _read_simple_toml(path):
    import ast
    document, table = {}, None
    with open(path, encoding="utf-8") as file:
        for number, line in enumerate(file, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            header = re.fullmatch(r"\[([A-Za-z0-9_.-]+)\]", line)
            if header:
                table = document
                for key in header.group(1).split("."):
                    table = table.setdefault(key, {})
                continue
            entry = re.fullmatch(r'([A-Za-z0-9_-]+|"[^"]*")\s*=\s*(.+)', line)
            if not entry or table is None:
                raise ValueError(f"{path}:{number}: not understood without tomllib: {line}")
            table[entry.group(1).strip('"')] = ast.literal_eval(entry.group(2))
    return document


def _project_version():
    with open(os.path.join(SOURCE_DIR, "CMakeLists.txt"), encoding="utf-8") as file:
        found = re.search(r"project\(\s*korpack\s+VERSION\s+([0-9.]+)", file.read())
    if not found:
        raise RuntimeError("CMakeLists.txt: no project(korpack VERSION ...)")
    return found.group(1)


def _metadata():
    """The core metadata (METADATA, PKG-INFO) of [project]."""
    project = _read_toml(os.path.join(SOURCE_DIR, "pyproject.toml"))["project"]
    lines = ["Metadata-Version: 2.1", f"Name: {project['name']}",
             f"Version: {_project_version()}", f"Summary: {project['description']}"]
    if "requires-python" in project:
        lines.append(f"Requires-Python: {project['requires-python']}")
    lines += [f"Requires-Dist: {requirement}" for requirement in project.get("dependencies", [])]
    lines += [f"Classifier: {classifier}" for classifier in project.get("classifiers", [])]
    readme = project.get("readme")
    body = ""
    if readme:
        lines.append("Description-Content-Type: text/markdown")
        with open(os.path.join(SOURCE_DIR, readme), encoding="utf-8") as file:
            body = "\n" + file.read()
    return project["name"], "\n".join(lines) + "\n" + body


# --- The wheel's tag: this interpreter and platform --------------------------------------------

def _wheel_tag():
    """python-abi-platform of this interpreter, as pip expects of a locally built wheel."""
    interpreter = {"cpython": "cp", "pypy": "pp"}.get(sys.implementation.name,
                                                     sys.implementation.name)
    python = f"{interpreter}{sys.version_info[0]}{sys.version_info[1]}"
    soabi = sysconfig.get_config_var("SOABI")
    if soabi:  # cpython-311-x86_64-linux-gnu, cpython-311d-..., pypy39-pp73-...
        parts = soabi.split("-")
        abi = "cp" + parts[1] if parts[0] == "cpython" else "_".join(parts[:2])
    else:  # Windows: .cp311-win_amd64.pyd
        abi = sysconfig.get_config_var("EXT_SUFFIX").split(".")[1].split("-")[0]
    platform = re.sub(r"[^A-Za-z0-9]", "_", sysconfig.get_platform())
    return f"{python}-{abi.replace('-', '_').replace('.', '_')}-{platform}"


# --- The build ---------------------------------------------------------------------------------

def _run(command):
    print("+", " ".join(command), flush=True)
    subprocess.run(command, check=True)


def _cached_interpreter(build_dir):
    with open(os.path.join(build_dir, "CMakeCache.txt"), encoding="utf-8") as file:
        found = re.search(r"^Python_EXECUTABLE:[A-Z]+=(.*)$", file.read(), re.MULTILINE)
    return found.group(1) if found else None


def _build_and_install(build_dir, staging_dir):
    """Configures (a new tree) and builds the module, and installs its package into
    staging_dir; gives the directory of the installed package."""
    if os.path.isfile(os.path.join(build_dir, "CMakeCache.txt")):
        cached = _cached_interpreter(build_dir)
        if not cached or os.path.realpath(cached) != os.path.realpath(sys.executable):
            raise RuntimeError(
                f"{build_dir} is configured for the interpreter {cached}, not for "
                f"{sys.executable}, which runs this build: name another build-dir")
    else:
        _run(["cmake", "-S", SOURCE_DIR, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release",
              "-DKOR_BUILD_TESTS=OFF", "-DKOR_PYTHON_REQUIRED=ON",
              f"-DPython_EXECUTABLE={sys.executable}"])
    jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(os.cpu_count() or 1)
    # The whole build, not the module alone: the install of its component takes documents
    # (copyright, changelog) that other targets make.
    _run(["cmake", "--build", build_dir, "--parallel", jobs])
    _run(["cmake", "--install", build_dir, "--component", "Python", "--prefix", staging_dir,
          "--strip"])
    found = [root for root, _, files in os.walk(staging_dir)
             if os.path.basename(root) == PACKAGE and "__init__.py" in files]
    if len(found) != 1:
        raise RuntimeError(f"the install of the Python component holds {len(found)} packages "
                           f"named {PACKAGE} in {staging_dir}")
    return found[0]


def _record_line(name, data):
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return f"{name},sha256={digest},{len(data)}"


def _zip_entry(archive, name, data, executable=False):
    # Fixed times (SOURCE_DATE_EPOCH where set), so that the same build gives the same wheel.
    epoch = max(int(os.environ.get("SOURCE_DATE_EPOCH", 315532800)), 315532800)
    info = zipfile.ZipInfo(name, date_time=tuple(time.gmtime(epoch))[:6])
    info.external_attr = (0o755 if executable else 0o644) << 16
    info.compress_type = zipfile.ZIP_DEFLATED
    archive.writestr(info, data)


def _write_wheel(wheel_directory, package_dir):
    name, metadata = _metadata()
    version = _project_version()
    tag = _wheel_tag()
    dist_info = f"{name}-{version}.dist-info"
    files = []
    for entry in sorted(os.listdir(package_dir)):
        path = os.path.join(package_dir, entry)
        if os.path.isfile(path):
            with open(path, "rb") as file:
                files.append((f"{PACKAGE}/{entry}", file.read(), os.access(path, os.X_OK)))
    wheel = ("Wheel-Version: 1.0\nGenerator: korpack cmake_build_backend\n"
             f"Root-Is-Purelib: false\nTag: {tag}\n")
    files.append((f"{dist_info}/METADATA", metadata.encode(), False))
    files.append((f"{dist_info}/WHEEL", wheel.encode(), False))
    record = [_record_line(path, data) for path, data, _ in files]
    record.append(f"{dist_info}/RECORD,,")
    files.append((f"{dist_info}/RECORD", ("\n".join(record) + "\n").encode(), False))
    filename = f"{name}-{version}-{tag}.whl"
    with zipfile.ZipFile(os.path.join(wheel_directory, filename), "w") as archive:
        for path, data, executable in files:
            _zip_entry(archive, path, data, executable)
    return filename


# --- The hooks of PEP 517 ----------------------------------------------------------------------

def get_requires_for_build_wheel(config_settings=None):
    return []


def get_requires_for_build_sdist(config_settings=None):
    return []


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    build_dir = (config_settings or {}).get("build-dir")
    with tempfile.TemporaryDirectory(prefix="korpack-wheel-") as scratch:
        if build_dir:
            build_dir = os.path.join(SOURCE_DIR, build_dir)
        else:
            build_dir = os.path.join(scratch, "build")
        package_dir = _build_and_install(build_dir, os.path.join(scratch, "staging"))
        return _write_wheel(wheel_directory, package_dir)


def build_sdist(sdist_directory, config_settings=None):
    """The source tree as tracked by git (every file but build trees and caches without git),
    with PKG-INFO."""
    name, metadata = _metadata()
    base = f"{name}-{_project_version()}"
    try:
        listed = subprocess.run(["git", "-C", SOURCE_DIR, "ls-files", "-z"], check=True,
                                capture_output=True).stdout.decode().split("\0")
        paths = [path for path in listed if path and os.path.isfile(os.path.join(SOURCE_DIR, path))]
    except (OSError, subprocess.CalledProcessError):
        paths = []
        for root, directories, files in os.walk(SOURCE_DIR):
            directories[:] = [d for d in directories
                              if not d.startswith(".") and d not in ("build", "out", "__pycache__")]
            paths += [os.path.relpath(os.path.join(root, f), SOURCE_DIR) for f in files]
    filename = f"{base}.tar.gz"
    with tarfile.open(os.path.join(sdist_directory, filename), "w:gz", format=tarfile.PAX_FORMAT) as archive:
        for path in sorted(paths):
            archive.add(os.path.join(SOURCE_DIR, path), f"{base}/{path}", recursive=False)
        info = tarfile.TarInfo(f"{base}/PKG-INFO")
        data = metadata.encode()
        info.size = len(data)
        info.mode = 0o644
        archive.addfile(info, io.BytesIO(data))
    return filename
