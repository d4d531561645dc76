#!/usr/bin/env python3
"""Whole-program benchmark of korpack and kordump against their peers and yardsticks.

  python3 bench/run_benchmarks.py [--lines N] [--repeat R] [--dir DIR] [--no-build]
                                  [--compare BUILD_DIR] [--count | --no-count] [--count-lines N]
                                  [--texts LAYOUTS] [--count-files N] [--jobs N]

--lines 1000000 gives a quick run of a few seconds; the default 20,000,000 lines (640 MB)
takes about a minute after the build, the counts included. --count gives the counts alone.

Builds the "bench" preset (both programs and the C yardsticks) unless --no-build is given,
generates a realistic tick history (dates advancing, times of day, a random walk of values),
counts the instructions per line of both programs, their floors and `wc -l` under callgrind
on a history of --count-lines lines (bench/count_instructions.py; needs valgrind), then both
programs on the texts users have (the layouts of bench/generate_history --layout: values
crossing 9999/10000, one line a minute, value widths changing every 2 lines or flipping at
random, CR LF and LF mixed, 8-digit values; --texts picks them, a comma-separated list, "all"
by default, "none" for none) and over many small files (--count-files files of 100 lines,
default 2,000, 0 for none: instructions and system calls a file, the latter with the outputs
made afresh and already there, and CPU time against `cat` of the same files), --jobs callgrind
and strace runs at a time (default 4), and prints them as Markdown tables with, given
--compare, the other build's figures as "earlier" beside this build's ("now"). It then times,
as medians of interleaved repetitions with every input in the page cache:

  - korpack on the text and kordump on the matching record file, each against its floor
    (bench/pack_floor and bench/dump_floor: the same reads and writes of the same sizes as the
    program, with nothing converted), against `wc -l` and `cat` on the same text, and against
    `dd` reading and writing both forms;
  - both programs against a plain Python struct converter, a plain buffered C converter and
    a C converter that makes one write per record, on a slice of the history;
  - one korpack run over 2,000 small files and one kordump run over their 2,000 record
    files, against `cat` over the same files;
  - peak resident memory for a 1 KB input, the whole history and a single 100 MB line.

Every contender's output is checked to be byte-identical to the others' (a floor's: of the
same size) before any figure is printed; with --compare, the other build's korpack and kordump
are counted and timed beside this build's, over the whole history and the small files. The
data takes about 5 GB in the data directory (a tmpfs such as /dev/shm by
default, so that every input stays in the page cache). CPU time is user + system time of the
child process (wait4); wall time is printed beside it. Both come from bench/run_measured,
which starts each child: a child forked from the interpreter would count the interpreter's
memory in its peak. Only the Python standard library is used.
"""

import argparse
import hashlib
import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time

import count_instructions

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.path.dirname(HERE)
STANDARD_LINE = b"18/08/2009 14:05:09 8712 8715"


class Run:
    """One finished child process: user and system CPU seconds, wall seconds, peak resident KiB."""

    def __init__(self, user, system, wall, rss_kib):
        self.user = user
        self.system = system
        self.cpu = user + system
        self.wall = wall
        self.rss_kib = rss_kib


MEASURE = None  # bench/run_measured: starts each command and reports its costs


def run_once(command, cwd, stdout_path=None, env=None):
    """Runs `command` and measures it. Standard output goes to `stdout_path` or /dev/null."""
    stdout = open(stdout_path, "wb") if stdout_path else open(os.devnull, "wb")
    result_path = os.path.join(tempfile.gettempdir(), f"kor-bench-{os.getpid()}.result")
    try:
        child = subprocess.run([MEASURE, result_path] + command, cwd=cwd, stdout=stdout,
                               stderr=subprocess.PIPE, env=env)
    finally:
        stdout.close()
    if child.returncode != 0:
        sys.exit(f"measuring {' '.join(command)} failed: {child.stderr.decode(errors='replace')}")
    with open(result_path) as result:
        user, system, wall, rss_kib, code = result.read().split()
    os.remove(result_path)
    if int(code) != 0:
        sys.exit(f"{' '.join(command)} failed with {code}: {child.stderr.decode(errors='replace')}")
    return Run(float(user), float(system), float(wall), int(rss_kib))


class Contender:
    """A command timed in the interleaved rounds; `prepare` runs untimed before each run
    (removing the previous output, so that every run creates its file afresh)."""

    def __init__(self, name, command, cwd, output=None, stdout_path=None, env=None, prepare=None):
        self.name = name
        self.command = command
        self.cwd = cwd
        self.output = output
        self.stdout_path = stdout_path
        self.env = env
        self.prepare = prepare
        self.runs = []

    def run(self):
        for path in (self.output, self.stdout_path):
            if path and os.path.exists(path):
                os.remove(path)
        if self.prepare:
            self.prepare()
        self.runs.append(run_once(self.command, self.cwd, self.stdout_path, self.env))

    @property
    def cpu(self):
        return statistics.median(r.cpu for r in self.runs)

    @property
    def user(self):
        return statistics.median(r.user for r in self.runs)

    @property
    def system(self):
        return statistics.median(r.system for r in self.runs)

    @property
    def wall(self):
        return statistics.median(r.wall for r in self.runs)

    @property
    def rss_kib(self):
        return max(r.rss_kib for r in self.runs)


def interleave(contenders, repeat):
    """Warms the page cache with one untimed round, then runs every contender once per round."""
    for contender in contenders:
        contender.run()
        contender.runs.clear()
    for _ in range(repeat):
        for contender in contenders:
            contender.run()


def digest(path):
    hasher = hashlib.sha256()
    with open(path, "rb") as data:
        for block in iter(lambda: data.read(1 << 20), b""):
            hasher.update(block)
    return hasher.hexdigest()


def check_identical(label, paths):
    """Stops the benchmark unless every file in `paths` holds the same bytes."""
    digests = {path: digest(path) for path in paths}
    if len(set(digests.values())) != 1:
        details = "\n".join(f"  {d[:16]}  {p}" for p, d in digests.items())
        sys.exit(f"outputs differ for {label}:\n{details}")
    print(f"  identical: {label} ({len(paths)} outputs, {os.path.getsize(paths[0]):,} bytes)")


def build(build_dir):
    if build_dir == os.path.join(SOURCE_DIR, "build", "bench"):
        subprocess.run(["cmake", "--workflow", "--preset", "bench"], cwd=SOURCE_DIR, check=True,
                       stdout=subprocess.DEVNULL)
    else:
        subprocess.run(["cmake", "--build", build_dir, "-j2"], check=True, stdout=subprocess.DEVNULL)


def tool(build_dir, *parts):
    path = os.path.join(build_dir, *parts)
    if not os.access(path, os.X_OK):
        sys.exit(f"{path} is missing: build the bench preset (cmake --workflow --preset bench)")
    return path


def file_system_of(path):
    """The mount point and type of the file system that holds `path`."""
    path = os.path.realpath(path)
    best = ("?", "?")
    with open("/proc/mounts") as mounts:
        for line in mounts:
            fields = line.split()
            point = fields[1]
            if (path == point or path.startswith(point.rstrip("/") + "/")) and len(point) >= len(best[0]):
                best = (point, fields[2])
    return best


def machine_summary():
    model = "?"
    try:
        with open("/proc/cpuinfo") as info:
            for line in info:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    memory = os.sysconf("SC_PAGE_SIZE") * os.sysconf("SC_PHYS_PAGES") / 2**30
    return f"{model}, {os.cpu_count()} cores, {memory:.0f} GiB, {os.uname().sysname} {os.uname().release}"


def head_lines(source, target, count):
    with open(source, "rb") as data, open(target, "wb") as out:
        for _, line in zip(range(count), data):
            out.write(line)


def ratio(a, b):
    return a / b if b > 0 else float("inf")


def paired_ratio(this, other, cost=lambda run: run.cpu):
    """The median over the rounds of `this`'s cost against `other`'s in the same round: run one
    after the other, both meet the same load of a shared machine, which moves from round to
    round more than a change of a few percent would."""
    return statistics.median(ratio(cost(a), cost(b)) for a, b in zip(this.runs, other.runs))


def print_table(title, rows, reference):
    print(f"\n{title}")
    print(f"  {'contender':<44} {'CPU s':>8} {'user s':>8} {'sys s':>8} {'wall s':>8} {'peak RSS':>10} "
          f"{'CPU ratio':>10}")
    for contender in rows:
        print(f"  {contender.name:<44} {contender.cpu:8.3f} {contender.user:8.3f} {contender.system:8.3f} "
              f"{contender.wall:8.3f} {contender.rss_kib / 1024:6.1f} MiB {ratio(contender.cpu, reference.cpu):9.2f}x")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--lines", type=int, default=20_000_000, help="lines of the big history (default 20,000,000)")
    parser.add_argument("--baseline-lines", type=int, default=1_000_000,
                        help="lines of the slice the slow yardsticks convert (default 1,000,000)")
    parser.add_argument("--repeat", type=int, default=5, help="timed rounds (default 5)")
    parser.add_argument("--small-files", type=int, default=2000, help="small files (default 2,000)")
    parser.add_argument("--long-line-mb", type=int, default=100, help="size of the single long line (default 100)")
    parser.add_argument("--dir", help="where the data goes (default: a new directory under /dev/shm, else the temp dir)")
    parser.add_argument("--build-dir", default=os.path.join(SOURCE_DIR, "build", "bench"))
    parser.add_argument("--no-build", action="store_true", help="use the build as it is")
    parser.add_argument("--keep", action="store_true", help="keep the data directory")
    parser.add_argument("--compare", metavar="BUILD_DIR",
                        help="another build (say, of the previous version) whose korpack and kordump "
                             "are counted, and timed in the same rounds over the whole history and the "
                             "small files")
    counting = parser.add_mutually_exclusive_group()
    counting.add_argument("--count", action="store_true", help="count instructions only, time nothing")
    counting.add_argument("--no-count", action="store_true", help="time only (where valgrind is missing)")
    parser.add_argument("--count-lines", type=int, default=200_000,
                        help="lines of the history that is counted under callgrind (default 200,000)")
    parser.add_argument("--texts", default="all",
                        help="layouts of bench/generate_history counted for the table of the texts users "
                             "have: a comma-separated list of " + ", ".join(name for name, _ in
                                                                           count_instructions.LAYOUTS)
                             + ", or all (default) or none")
    parser.add_argument("--count-files", type=int, default=2000,
                        help="files of 100 lines for the counted many-files row (default 2,000; 0 leaves it out)")
    parser.add_argument("--jobs", type=int, default=4,
                        help="callgrind and strace runs at a time for the counts (default 4)")
    options = parser.parse_args()
    count_instructions.layouts_of(options.texts)
    options.baseline_lines = min(options.baseline_lines, options.lines)

    if not options.no_build:
        build(options.build_dir)
    korpack = tool(options.build_dir, "korpack", "korpack")
    kordump = tool(options.build_dir, "kordump", "kordump")
    generate = tool(options.build_dir, "bench", "generate_history")
    plain = tool(options.build_dir, "bench", "plain_converter")
    floors = {name: tool(options.build_dir, "bench", name) for name in ("pack_floor", "dump_floor")}
    global MEASURE
    MEASURE = tool(options.build_dir, "bench", "run_measured")
    struct_converter = [sys.executable, os.path.join(HERE, "struct_converter.py")]
    for program in ("wc", "cat", "dd"):
        if shutil.which(program) is None:
            sys.exit(f"{program} is not on PATH")

    parent = options.dir
    if parent is None:
        parent = "/dev/shm" if os.path.isdir("/dev/shm") and os.access("/dev/shm", os.W_OK) else None
    work = tempfile.mkdtemp(prefix="kor-bench-", dir=parent)
    # kordump writes 24-hour times with leading zeros under the C locale: the generated form.
    env = dict(os.environ, LC_ALL="C")
    try:
        print(f"machine: {machine_summary()}")
        if not options.no_count:
            programs = {"korpack": korpack, "kordump": kordump}
            if options.compare:
                programs["korpack of --compare"] = tool(options.compare, "korpack", "korpack")
                programs["kordump of --compare"] = tool(options.compare, "kordump", "kordump")
            tools = dict(floors, generate_history=generate, run_measured=MEASURE)
            counted = count_instructions.count_programs(options, os.path.join(work, "count"), env, programs, tools)
            texts = count_instructions.count_texts(options, os.path.join(work, "count-texts"), env, programs,
                                                   tools, counted)
            files = None
            if options.count_files:
                files = count_instructions.count_files(options, os.path.join(work, "count-files"), env, programs,
                                                       tools)
            count_instructions.print_tables(options, programs, texts, files)
        if not options.count:
            run_benchmarks(options, work, env, korpack, kordump, generate, plain, struct_converter, floors)
    finally:
        if options.keep:
            print(f"\ndata kept in {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)


def run_benchmarks(options, work, env, korpack, kordump, generate, plain, struct_converter, floors):
    point, kind = file_system_of(work)
    print(f"\ndata: {work} ({kind} on {point}); {options.repeat} interleaved rounds, medians; LC_ALL=C")

    # --- Data -------------------------------------------------------------------------------
    big = os.path.join(work, "big")
    slice_dir = os.path.join(work, "slice")
    for directory in (big, slice_dir):
        os.mkdir(directory)
    text = os.path.join(big, "ticks.asc")
    start = time.perf_counter()
    subprocess.run([generate, str(options.lines), "1", text], check=True)
    print(f"generated {options.lines:,} lines, {os.path.getsize(text):,} bytes "
          f"in {time.perf_counter() - start:.1f} s")
    slice_text = os.path.join(slice_dir, "slice.asc")
    head_lines(text, slice_text, options.baseline_lines)

    # The records every contender must reproduce: korpack's, checked against the C converter.
    records = os.path.join(big, "ticks.fxh")
    run_once([korpack, "ticks.asc"], big, env=env)
    plain_records = os.path.join(work, "plain.fxh")
    run_once([plain, "pack", "buffered", text, plain_records], work)
    check_identical("korpack and the plain C converter on the whole history", [records, plain_records])
    os.remove(plain_records)
    slice_records = os.path.join(slice_dir, "slice.fxh")
    run_once([korpack, "slice.asc"], slice_dir, env=env)

    # --- Whole history: korpack and kordump against wc -l and cat ---------------------------
    dump_dir = os.path.join(work, "dump")
    os.mkdir(dump_dir)
    shutil.copyfile(records, os.path.join(dump_dir, "ticks.fxh"))
    dumped = os.path.join(dump_dir, "ticks.asc")
    dump_records = os.path.join(dump_dir, "ticks.fxh")
    text_copy = os.path.join(work, "copy.asc")
    records_copy = os.path.join(work, "copy.fxh")

    def dd(source, target):
        # Reading and writing through a buffer in the process, as a converter must; cat would
        # copy inside the kernel (copy_file_range) and so cost less than any converter can.
        return ["dd", f"if={source}", f"of={target}", "bs=128k", "status=none"]

    wc = Contender("wc -l (the text)", ["wc", "-l", text], work)
    cat = Contender("cat (the text) > /dev/null", ["cat", text], work)
    dd_text = Contender("dd bs=128k (the text) > /dev/null", dd(text, os.devnull), work)
    dd_text_file = Contender("dd bs=128k (the text) > new file", dd(text, text_copy), work, output=text_copy)
    dd_records = Contender("dd bs=128k (the records) > /dev/null", dd(dump_records, os.devnull), work)
    dd_records_file = Contender("dd bs=128k (the records) > new file", dd(dump_records, records_copy), work,
                                output=records_copy)
    pack = Contender("korpack (text to records)", [korpack, "ticks.asc"], big, output=records, env=env)
    dump = Contender("kordump (records to text)", [kordump, "ticks.fxh"], dump_dir, output=dumped, env=env)
    # The floors: each program's reads and writes, of the same sizes, with nothing converted.
    pack_floor = Contender("floor of korpack (its reads and writes)",
                           [floors["pack_floor"], "ticks.asc", "floor.fxh"], big,
                           output=os.path.join(big, "floor.fxh"))
    dump_floor = Contender("floor of kordump (its reads and writes)",
                           [floors["dump_floor"], "ticks.fxh", "floor.asc"], dump_dir,
                           output=os.path.join(dump_dir, "floor.asc"))
    compared = []
    if options.compare:
        # The other build's programs on the same files, each in a directory of its own.
        other_pack_dir = os.path.join(work, "compare-pack")
        other_dump_dir = os.path.join(work, "compare-dump")
        os.mkdir(other_pack_dir)
        os.mkdir(other_dump_dir)
        os.link(text, os.path.join(other_pack_dir, "ticks.asc"))
        shutil.copyfile(records, os.path.join(other_dump_dir, "ticks.fxh"))
        compared = [
            Contender("korpack of --compare", [tool(options.compare, "korpack", "korpack"), "ticks.asc"],
                      other_pack_dir, output=os.path.join(other_pack_dir, "ticks.fxh"), env=env),
            Contender("kordump of --compare", [tool(options.compare, "kordump", "kordump"), "ticks.fxh"],
                      other_dump_dir, output=os.path.join(other_dump_dir, "ticks.asc"), env=env)]
    # Each program runs next to its floor and to the other build's program.
    whole = ([wc, cat, dd_text, dd_text_file, dd_records, dd_records_file, pack_floor, pack] + compared[:1]
             + [dump_floor, dump] + compared[1:])
    interleave(whole, options.repeat)
    check_identical("kordump's text and the generated text",
                    [dumped, text, text_copy] + [c.output for c in compared if c.name.startswith("kordump")])
    check_identical("korpack's records (every timed run)",
                    [records, dump_records, records_copy] + [c.output for c in compared if c.name.startswith("korpack")])
    for floor, program in ((pack_floor, pack), (dump_floor, dump)):
        if os.path.getsize(floor.output) != os.path.getsize(program.output):
            sys.exit(f"{floor.name} wrote {os.path.getsize(floor.output):,} bytes, "
                     f"{program.name} {os.path.getsize(program.output):,}")
        os.remove(floor.output)
    os.remove(text_copy)
    os.remove(records_copy)
    print_table(f"Whole history ({options.lines:,} lines), ratios to wc -l", whole, wc)
    print("  ratios below: medians of the ratios of the runs in the same round")
    for program, floor in zip([pack, dump] + compared, [pack_floor, dump_floor] * 2):
        print(f"  {program.name} against its floor: CPU {paired_ratio(program, floor):.3f}x, "
              f"user {program.user:.3f} s against {floor.user:.3f} s, "
              f"system {program.system:.3f} s against {floor.system:.3f} s")
    for this, other in zip((pack, dump), compared):
        print(f"  {this.name} against {other.name}: CPU {paired_ratio(this, other):.3f}x, "
              f"user {paired_ratio(this, other, lambda run: run.user):.3f}x, "
              f"system {paired_ratio(this, other, lambda run: run.system):.3f}x, "
              f"wall {paired_ratio(this, other, lambda run: run.wall):.3f}x")

    # --- Slice: against the yardsticks --------------------------------------------------------
    yard = os.path.join(work, "yard")
    os.mkdir(yard)
    outputs = {}

    def out(name):
        outputs[name] = os.path.join(yard, name)
        return outputs[name]

    pack_contenders = [
        Contender("korpack", [korpack, "slice.asc"], slice_dir, output=slice_records, env=env),
        Contender("plain C converter, buffered", [plain, "pack", "buffered", slice_text, out("c.fxh")], work),
        Contender("plain C converter, one write per record",
                  [plain, "pack", "per-record", slice_text, out("w.fxh")], work),
        Contender("Python struct converter", struct_converter + ["pack", slice_text, out("py.fxh")], work),
    ]
    slice_dump_dir = os.path.join(work, "slice-dump")
    os.mkdir(slice_dump_dir)
    shutil.copyfile(slice_records, os.path.join(slice_dump_dir, "slice.fxh"))
    slice_dumped = os.path.join(slice_dump_dir, "slice.asc")
    dump_contenders = [
        Contender("kordump", [kordump, "slice.fxh"], slice_dump_dir, output=slice_dumped, env=env),
        Contender("plain C converter, buffered", [plain, "dump", "buffered", slice_records, out("c.asc")], work),
        Contender("plain C converter, one write per line",
                  [plain, "dump", "per-record", slice_records, out("w.asc")], work),
        Contender("Python struct converter", struct_converter + ["dump", slice_records, out("py.asc")], work),
    ]
    slice_repeat = max(1, min(options.repeat, 3))
    interleave(pack_contenders + dump_contenders, slice_repeat)
    check_identical("records of the slice", [slice_records] + [outputs[n] for n in ("c.fxh", "w.fxh", "py.fxh")])
    check_identical("text of the slice", [slice_dumped, slice_text] + [outputs[n] for n in ("c.asc", "w.asc", "py.asc")])
    print_table(f"Slice ({options.baseline_lines:,} lines), text to records, ratios to korpack",
                pack_contenders, pack_contenders[0])
    print_table(f"Slice ({options.baseline_lines:,} lines), records to text, ratios to kordump",
                dump_contenders, dump_contenders[0])

    # --- Many small files -------------------------------------------------------------------
    # 100 lines each from the history's start, and the records of the same lines: korpack
    # converts the texts, kordump the record files, each in a directory of its own.
    small = os.path.join(work, "small")
    small_records = os.path.join(work, "small-records")
    for directory in (small, small_records):
        os.mkdir(directory)
    names = [f"part{index:05d}" for index in range(options.small_files)]
    with open(text, "rb") as data, open(records, "rb") as record_data:
        for name in names:
            with open(os.path.join(small, name + ".asc"), "wb") as part:
                for _, line in zip(range(100), data):
                    part.write(line)
            with open(os.path.join(small_records, name + ".fxh"), "wb") as part:
                part.write(record_data.read(100 * 16))

    def removing(directory, extension):
        """Removes the outputs of the last run in `directory`, so that each run creates them."""
        def remove():
            for name in names:
                path = os.path.join(directory, name + extension)
                if os.path.exists(path):
                    os.remove(path)
        return remove

    def joined(directory, extension, label):
        """The files of `directory` with `extension`, in order, in one file named after `label`."""
        path = os.path.join(work, f"small-joined-{label}{extension}")
        with open(path, "wb") as out:
            for name in names:
                with open(os.path.join(directory, name + extension), "rb") as part:
                    out.write(part.read())
        return path

    count = len(names)
    small_cat = Contender(f"cat over {count:,} texts > /dev/null", ["cat"] + [n + ".asc" for n in names], small)
    small_cat_file = Contender(f"cat over {count:,} texts > one new file", ["cat"] + [n + ".asc" for n in names],
                               small, stdout_path=os.path.join(work, "small-cat.asc"))
    small_cat_records = Contender(f"cat over {count:,} record files > /dev/null",
                                  ["cat"] + [n + ".fxh" for n in names], small_records)
    small_pack = Contender(f"korpack '*.asc' over {count:,} files", [korpack, "*.asc"], small, env=env,
                           prepare=removing(small, ".fxh"))
    small_dump = Contender(f"kordump '*.fxh' over {count:,} files", [kordump, "*.fxh"], small_records, env=env,
                           prepare=removing(small_records, ".asc"))
    small_compared = []
    if options.compare:
        other_pack_dir = os.path.join(work, "small-compare-pack")
        other_dump_dir = os.path.join(work, "small-compare-dump")
        for directory, source, extension in ((other_pack_dir, small, ".asc"), (other_dump_dir, small_records, ".fxh")):
            os.mkdir(directory)
            for name in names:
                os.link(os.path.join(source, name + extension), os.path.join(directory, name + extension))
        small_compared = [
            Contender(f"korpack of --compare over {count:,} files",
                      [tool(options.compare, "korpack", "korpack"), "*.asc"], other_pack_dir, env=env,
                      prepare=removing(other_pack_dir, ".fxh")),
            Contender(f"kordump of --compare over {count:,} files",
                      [tool(options.compare, "kordump", "kordump"), "*.fxh"], other_dump_dir, env=env,
                      prepare=removing(other_dump_dir, ".asc"))]
    small_rounds = ([small_cat, small_cat_file, small_cat_records, small_pack] + small_compared[:1] + [small_dump]
                    + small_compared[1:])
    interleave(small_rounds, max(options.repeat, 5))
    small_whole_text = os.path.join(work, "small-whole.asc")
    small_whole = os.path.join(work, "small-whole.fxh")
    head_lines(text, small_whole_text, 100 * count)
    run_once([plain, "pack", "buffered", small_whole_text, small_whole], work)
    small_records_out = [joined(small, ".fxh", "korpack"), small_whole]
    small_texts_out = [joined(small_records, ".asc", "kordump"), small_whole_text]
    if small_compared:
        small_records_out.append(joined(other_pack_dir, ".fxh", "compare"))
        small_texts_out.append(joined(other_dump_dir, ".asc", "compare"))
    check_identical("records of the small files, joined", small_records_out)
    check_identical("texts of the small record files, joined", small_texts_out)
    print_table("Many small files (100 lines each), ratios to cat over the texts > /dev/null",
                small_rounds, small_cat)
    for this, other in zip((small_pack, small_dump), small_compared):
        print(f"  {this.name[:7]} against {other.name[:20]} (medians of the rounds' ratios): "
              f"CPU {paired_ratio(this, other):.3f}x, wall {paired_ratio(this, other, lambda run: run.wall):.3f}x")

    # --- Peak resident memory ---------------------------------------------------------------
    tiny_dir = os.path.join(work, "tiny")
    long_dir = os.path.join(work, "long")
    for directory in (tiny_dir, long_dir):
        os.mkdir(directory)
    head_lines(text, os.path.join(tiny_dir, "tiny.asc"), 32)
    with open(os.path.join(long_dir, "long.asc"), "wb") as long_line:
        long_line.write(STANDARD_LINE + b" " * (options.long_line_mb * 1_000_000 - len(STANDARD_LINE) - 2) + b"\r\n")
    tiny_pack = run_once([korpack, "tiny.asc"], tiny_dir, env=env)
    tiny_dump = run_once([kordump, "tiny.fxh"], tiny_dir, env=env)
    long_pack = run_once([korpack, "long.asc"], long_dir, env=env)
    with open(os.path.join(long_dir, "long.fxh"), "rb") as record:
        if record.read() != struct.pack("<4i", 20090818, 50709, 8712, 8715):
            sys.exit("the long line did not give its record")
    print("\nPeak resident memory (ru_maxrss)")
    tiny_size = os.path.getsize(os.path.join(tiny_dir, "tiny.asc"))
    rows = [
        (f"korpack, {tiny_size:,}-byte text", tiny_pack.rss_kib),
        (f"korpack, {os.path.getsize(text):,}-byte text", pack.rss_kib),
        (f"korpack, one line of {options.long_line_mb} MB", long_pack.rss_kib),
        (f"kordump, {os.path.getsize(os.path.join(tiny_dir, 'tiny.fxh')):,}-byte record file", tiny_dump.rss_kib),
        (f"kordump, {os.path.getsize(records):,}-byte record file", dump.rss_kib),
    ]
    for label, kib in rows:
        print(f"  {label:<44} {kib / 1024:8.1f} MiB")

    # --- Targets ----------------------------------------------------------------------------
    def verdict(value, limit, at_most=True):
        met = value <= limit if at_most else value >= limit
        return "met" if met else "NOT met"

    pack_wc = ratio(pack.cpu, wc.cpu)
    dump_wc = ratio(dump.cpu, wc.cpu)
    small_ratio = ratio(small_pack.cpu, small_cat.cpu)
    small_file_ratio = ratio(small_pack.cpu, small_cat_file.cpu)
    small_dump_ratio = paired_ratio(small_dump, small_cat_records)
    rss_max = max(tiny_pack.rss_kib, pack.rss_kib, tiny_dump.rss_kib, dump.rss_kib) / 1024
    rss_growth = max(pack.rss_kib - tiny_pack.rss_kib, dump.rss_kib - tiny_dump.rss_kib) / 1024
    slowest = [
        ("Python struct, text to records", ratio(pack_contenders[3].cpu, pack_contenders[0].cpu)),
        ("one write per record, text to records", ratio(pack_contenders[2].cpu, pack_contenders[0].cpu)),
        ("Python struct, records to text", ratio(dump_contenders[3].cpu, dump_contenders[0].cpu)),
        ("one write per line, records to text", ratio(dump_contenders[2].cpu, dump_contenders[0].cpu)),
    ]
    print("\nTargets (CPU time, user + system)")
    print(f"  korpack / wc -l                     {pack_wc:6.2f}x  (at most 3x: {verdict(pack_wc, 3)}); "
          f"wall {ratio(pack.wall, wc.wall):.2f}x")
    print(f"  kordump / wc -l on its text         {dump_wc:6.2f}x  (at most 3x: {verdict(dump_wc, 3)}); "
          f"wall {ratio(dump.wall, wc.wall):.2f}x")
    for program, floor in ((pack, pack_floor), (dump, dump_floor)):
        value = paired_ratio(program, floor)
        print(f"  {program.name[:7]} / its floor                 {value:6.2f}x  (at most 1.3x: {verdict(value, 1.3)})")
    print(f"  small files, korpack / cat          {small_ratio:6.2f}x  (at most 1.5x: {verdict(small_ratio, 1.5)}); "
          f"against cat > one file {small_file_ratio:.2f}x")
    print(f"  small files, kordump / cat          {small_dump_ratio:6.2f}x  (cat over the record files)")
    for this, other in zip((small_pack, small_dump), small_compared):
        value = paired_ratio(this, other)
        print(f"  small files, {this.name[:7]} / --compare's  {value:6.2f}x  (at most 1x: {verdict(value, 1.0)})")
    print(f"  peak RSS                            {rss_max:6.1f} MiB (at most 8 MiB: {verdict(rss_max, 8)}); "
          f"growth 1 KB to whole history {rss_growth:.2f} MiB (within 1 MiB: {verdict(rss_growth, 1)})")
    for label, value in slowest:
        print(f"  {label:<36}{value:6.1f}x slower (at least 40x: {verdict(value, 40, at_most=False)})")
    # A converter that cost nothing beyond reading one form and writing the other (the floors
    # above, per line) would be this much faster than the one-write-per-record yardsticks: the
    # most that any program can reach against them on this machine.
    pack_cap = ratio(pack_contenders[2].cpu / options.baseline_lines, pack_floor.cpu / options.lines)
    dump_cap = ratio(dump_contenders[2].cpu / options.baseline_lines, dump_floor.cpu / options.lines)
    print(f"  at most reachable against one write per record or line, at the floor: "
          f"{pack_cap:.1f}x (text to records), {dump_cap:.1f}x (records to text)")


if __name__ == "__main__":
    main()
