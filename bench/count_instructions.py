"""Counted instructions per line of korpack and kordump, beside `wc -l` and their floors.

Used by bench/run_benchmarks.py (`--count` for the counts alone). Each program runs under
`valgrind --tool=callgrind` twice, on the history and on its first line alone; the difference
over the lines between is the cost of a line, with the start-up and the opening of the files
taken out. Instruction counts do not move from run to run as times do, so they show changes
too small for a timing on a shared machine to tell apart from its noise. They count the
process's own instructions only: the system's copying, most of a converter's time, is the
timed benchmark's part.

Before any count, the floors are checked to make the calls their program makes: the opens,
reads, writes and closes of the data files, each with its size, as strace sees them, where
strace is installed.

The texts users have (count_texts): beside the benchmark's own text ("ticks", which keeps one
layout for long runs), the other layouts of bench/generate_history (`--layout`): values
crossing 9999/10000 every few lines (boundary), one line a minute (minute), value widths that
change every 2 lines (width2) or flip at random with p = 0.25 and 0.5 a line (flip25, flip50),
CR LF and LF mixed at random (mixedeol) and 8-digit values (digits8), each of --count-lines
lines from seed 1, chosen by --texts (default: all). korpack is counted on each text, kordump
on the record file that korpack made of it (its output checked against the text with every
line ended in CR LF), both against the first line alone as above; with --compare, the other
build's programs beside them on the same files (columns "earlier").

The many-files row (--count-files, default 2,000; 0 leaves it out): that many files of 100
lines of the benchmark's text, converted by one run of `korpack '*.asc'` (and their record
files by `kordump '*.fxh'`), against one run over a directory of one such file: instructions
a file (callgrind, the one-file run taken out as the start-up is for lines), system calls a
file (`strace -c -f`, every call of the run, the one-file run's taken out; once with the
outputs made afresh, once again over the same files with the outputs already there, which
the programs replace), beside `cat` of the same files into /dev/null, and CPU time (user +
system, medians of interleaved rounds, --repeat of them) against that `cat`.

The callgrind and strace runs go --jobs at a time (default 4; the counts do not depend on
it), the timed runs one after the other once they are done. Everything ends in Markdown
tables, one row per text, that can be pasted as they are.
"""

import concurrent.futures
import filecmp
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile


class Counted:
    """Instructions of one contender on the whole history and on one line."""

    def __init__(self, name, whole, one, lines):
        self.name = name
        self.whole = whole
        self.one = one
        self.per_line = (whole - one) / (lines - 1)


def in_parallel(options, work, items):
    """{item: work(item)} for every item, --jobs of them at a time (threads, each waiting on its
    child process); the first failure stops the benchmark."""
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, getattr(options, "jobs", 4))) as pool:
        futures = {item: pool.submit(work, item) for item in items}
        return {item: future.result() for item, future in futures.items()}


def callgrind_instructions(command, cwd, env):
    """The instructions that `command` runs, as callgrind counts them (no output file kept)."""
    child = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", "--"] + command,
                           cwd=cwd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    report = child.stderr.decode(errors="replace")
    if child.returncode != 0:
        sys.exit(f"callgrind run of {' '.join(command)} failed with {child.returncode}:\n{report}")
    found = re.search(r"Collected : (\d+)", report)
    if not found:
        sys.exit(f"callgrind gave no count for {' '.join(command)}:\n{report}")
    return int(found.group(1))


OPENED = re.compile(r'^openat\([^,]*, "((?:[^"\\]|\\.)*)", .*\) = (\d+)')
TRANSFER = re.compile(r"^(read|write)\((\d+), .*, (\d+)\) += (-?\d+)")
CLOSED = re.compile(r"^close\((\d+)\) += 0")


def data_calls(command, cwd, env, input_name, output_name, trace_path):
    """The opens, reads, writes (with the sizes asked and done) and closes of the files named
    `input_name` and `output_name` that `command` makes, in order."""
    subprocess.run(["strace", "-qq", "-s", "0", "-e", "trace=openat,read,write,close", "-o", trace_path, "--"]
                   + command, cwd=cwd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    roles = {input_name: "input", output_name: "output"}
    open_files = {}
    calls = []
    with open(trace_path) as trace:
        for line in trace:
            opened = OPENED.match(line)
            if opened:
                role = roles.get(os.path.basename(opened.group(1)))
                if role:
                    open_files[opened.group(2)] = role
                    calls.append(("open", role))
                continue
            transfer = TRANSFER.match(line)
            if transfer and transfer.group(2) in open_files:
                calls.append((transfer.group(1), open_files[transfer.group(2)], int(transfer.group(3)),
                              int(transfer.group(4))))
                continue
            closed = CLOSED.match(line)
            if closed and closed.group(1) in open_files:
                calls.append(("close", open_files.pop(closed.group(1))))
    os.remove(trace_path)
    return calls


def check_same_calls(label, program, floor, trace_path):
    """Stops the benchmark unless the floor makes the data calls the program makes. `program`
    and `floor` are (command, cwd, env, input name, output name)."""
    expected = data_calls(*program, trace_path)
    got = data_calls(*floor, trace_path)
    if expected != got:
        for index, (want, have) in enumerate(zip(expected + [None] * len(got), got + [None] * len(expected))):
            if want != have:
                sys.exit(f"{label} differs from its program at call {index + 1}: program {want}, floor {have}; "
                         "the floor (bench/pack_floor.c or bench/dump_floor.c) must make the program's calls")
    reads = sum(1 for call in expected if call[0] == "read")
    writes = sum(1 for call in expected if call[0] == "write")
    print(f"  same calls: {label} ({reads:,} reads and {writes:,} writes of the same sizes)")


def count_programs(options, work, env, programs, tools):
    """Counts the contenders on a history of `options.count_lines` lines in `work`; prints and
    returns the rows. `programs` maps "korpack", "kordump" and, with --compare, "korpack of
    --compare" and "kordump of --compare" to paths; `tools` holds generate_history, pack_floor
    and dump_floor."""
    lines = options.count_lines
    if lines < 2:
        sys.exit("--count-lines must be at least 2")
    if shutil.which("valgrind") is None:
        sys.exit("valgrind is not on PATH (Debian: apt-get install valgrind); --no-count skips the counts")
    os.mkdir(work)
    history = os.path.join(work, "history.asc")
    subprocess.run([tools["generate_history"], str(lines), "1", history], check=True)
    with open(history, "rb") as text:
        first_line = text.readline()

    inputs = {}
    for size in ("whole", "one"):
        directory = os.path.join(work, f"input-{size}")
        os.mkdir(directory)
        text = os.path.join(directory, "ticks.asc")
        if size == "whole":
            os.link(history, text)
        else:
            with open(text, "wb") as one:
                one.write(first_line)
        subprocess.run([programs["korpack"], "ticks.asc"], cwd=directory, env=env, check=True,
                       stdout=subprocess.DEVNULL)
        inputs[size] = {"text": text, "records": os.path.join(directory, "ticks.fxh")}

    def contender(name, index, size):
        """The command, its directory (of its own, holding its input) and its output for the
        runs of `name` on the input `size`."""
        directory = os.path.join(work, f"contender{index}-{size}")
        os.mkdir(directory)
        source = inputs[size]
        if name.startswith("korpack"):
            os.link(source["text"], os.path.join(directory, "ticks.asc"))
            return [programs[name], "ticks.asc"], directory, os.path.join(directory, "ticks.fxh")
        if name.startswith("kordump"):
            shutil.copyfile(source["records"], os.path.join(directory, "ticks.fxh"))
            return [programs[name], "ticks.fxh"], directory, os.path.join(directory, "ticks.asc")
        if name == "floor of korpack":
            os.link(source["text"], os.path.join(directory, "ticks.asc"))
            return [tools["pack_floor"], "ticks.asc", "floor.fxh"], directory, os.path.join(directory, "floor.fxh")
        if name == "floor of kordump":
            shutil.copyfile(source["records"], os.path.join(directory, "ticks.fxh"))
            return [tools["dump_floor"], "ticks.fxh", "floor.asc"], directory, os.path.join(directory, "floor.asc")
        return ["wc", "-l", source["text"]], directory, None

    names = ["korpack", "floor of korpack", "kordump", "floor of kordump", "wc -l"]
    names += [name for name in ("korpack of --compare", "kordump of --compare") if name in programs]
    runs = {(name, size): contender(name, index, size)
            for index, name in enumerate(names) for size in ("whole", "one")}

    # Every program writes what korpack and kordump of this build write; the floors write as
    # many bytes as their programs, with the same calls.
    for size in ("whole", "one"):
        for name in names:
            command, directory, output = runs[(name, size)]
            if output:
                subprocess.run(command, cwd=directory, env=env, check=True, stdout=subprocess.DEVNULL)
        for name in names:
            output = runs[(name, size)][2]
            expected = inputs[size]["records" if name.startswith("korpack") else "text"]
            if name.startswith("kor") and not filecmp.cmp(output, expected, shallow=False):
                sys.exit(f"{name} on the {size} history for the counts: its output differs from {expected}")
        for program, floor in (("korpack", "floor of korpack"), ("kordump", "floor of kordump")):
            if os.path.getsize(runs[(program, size)][2]) != os.path.getsize(runs[(floor, size)][2]):
                sys.exit(f"{floor} wrote {os.path.getsize(runs[(floor, size)][2]):,} bytes, "
                         f"{program} {os.path.getsize(runs[(program, size)][2]):,}")
    if shutil.which("strace") is None:
        print("  strace is not on PATH: the floors' calls are not compared with their programs'")
    else:
        trace = os.path.join(work, "calls.trace")
        for program, floor, names_of in (("korpack", "floor of korpack", (("ticks.asc", "ticks.fxh"),
                                                                          ("ticks.asc", "floor.fxh"))),
                                         ("kordump", "floor of kordump", (("ticks.fxh", "ticks.asc"),
                                                                          ("ticks.fxh", "floor.asc")))):
            program_run, floor_run = runs[(program, "whole")], runs[(floor, "whole")]
            for run in (program_run, floor_run):
                os.remove(run[2])
            check_same_calls(f"{floor}, {lines:,} lines",
                             (program_run[0], program_run[1], env) + names_of[0],
                             (floor_run[0], floor_run[1], env) + names_of[1], trace)

    keys = [(name, size) for name in names for size in ("whole", "one")]
    for key in keys:
        output = runs[key][2]
        if output and os.path.exists(output):
            os.remove(output)
    counts = in_parallel(options, lambda key: callgrind_instructions(runs[key][0], runs[key][1], env), keys)
    rows = [Counted(name, counts[(name, "whole")], counts[(name, "one")], lines) for name in names]
    shutil.rmtree(work, ignore_errors=True)

    wc = next(row for row in rows if row.name == "wc -l")
    print(f"\nInstructions per line under callgrind ({lines:,} lines against one; the start-up taken out)")
    print(f"  {'contender':<28} {'whole history':>14} {'one line':>12} {'per line':>10} {'vs wc -l':>9}")
    for row in rows:
        print(f"  {row.name:<28} {row.whole:14,} {row.one:12,} {row.per_line:10.1f} "
              f"{row.per_line / wc.per_line:8.1f}x")
    return {row.name: row for row in rows}


# --- The texts users have ------------------------------------------------------------------

LAYOUTS = [
    ("ticks", "the benchmark's (ticks)"),
    ("boundary", "values crossing 9999/10000 every few lines (boundary)"),
    ("minute", "one line a minute, 1-minute bars (minute)"),
    ("width2", "value width changes every 2 lines (width2)"),
    ("flip25", "value width flips at random, p = 0.25 a line (flip25)"),
    ("flip50", "value width flips at random, p = 0.5 a line (flip50)"),
    ("mixedeol", "CR LF and LF mixed at random (mixedeol)"),
    ("digits8", "8-digit values about 12,345,678 (digits8)"),
]
PROGRAM_NAMES = ("korpack", "korpack of --compare", "kordump", "kordump of --compare")


def layouts_of(option):
    """The layouts that --texts names (a comma-separated list, "all" or "none")."""
    known = [name for name, _ in LAYOUTS]
    if option in (None, "all"):
        return known
    if option == "none":
        return []
    chosen = [name.strip() for name in option.split(",") if name.strip()]
    unknown = [name for name in chosen if name not in known]
    if unknown:
        sys.exit(f"--texts: unknown layout {', '.join(unknown)} (known: {', '.join(known)}, all, none)")
    return [name for name in known if name in chosen]


def crlf(data):
    """`data` with every line ended in CR LF, as kordump writes it."""
    return data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


def count_texts(options, work, env, programs, tools, counted=None):
    """Instructions per line of korpack on each layout of --texts and of kordump on the record
    file that korpack made of it, for this build and with --compare the other; `counted` (the
    rows of count_programs, on the benchmark's own text) stands for the "ticks" layout.
    Returns {layout: {program name: Counted}}."""
    lines = options.count_lines
    layouts = layouts_of(getattr(options, "texts", None))
    names = [name for name in PROGRAM_NAMES if name in programs]
    os.mkdir(work)
    results = {}
    jobs = {}
    for layout in layouts:
        if layout == "ticks" and counted is not None:
            results[layout] = {name: counted[name] for name in names}
            continue
        base = os.path.join(work, layout)
        os.mkdir(base)
        history = os.path.join(base, "history.asc")
        subprocess.run([tools["generate_history"], "--layout", layout, str(lines), "1", history], check=True)
        with open(history, "rb") as text:
            whole_text = text.read()
        first_line = whole_text[:whole_text.index(b"\n") + 1]
        sources = {}
        for size, data in (("whole", whole_text), ("one", first_line)):
            directory = os.path.join(base, f"input-{size}")
            os.mkdir(directory)
            text = os.path.join(directory, "ticks.asc")
            with open(text, "wb") as out:
                out.write(data)
            subprocess.run([programs["korpack"], "ticks.asc"], cwd=directory, env=env, check=True,
                           stdout=subprocess.DEVNULL)
            expected_text = os.path.join(base, f"expected-{size}.asc")
            with open(expected_text, "wb") as out:
                out.write(crlf(data))
            sources[size] = {"text": text, "records": os.path.join(directory, "ticks.fxh"),
                             "expected text": expected_text}
        for index, name in enumerate(names):
            for size in ("whole", "one"):
                directory = os.path.join(base, f"program{index}-{size}")
                os.mkdir(directory)
                source = sources[size]
                if name.startswith("korpack"):
                    os.link(source["text"], os.path.join(directory, "ticks.asc"))
                    job = ([programs[name], "ticks.asc"], directory, os.path.join(directory, "ticks.fxh"),
                           source["records"])
                else:
                    shutil.copyfile(source["records"], os.path.join(directory, "ticks.fxh"))
                    job = ([programs[name], "ticks.fxh"], directory, os.path.join(directory, "ticks.asc"),
                           source["expected text"])
                jobs[(layout, name, size)] = job

    def count(key):
        command, directory, output, expected = jobs[key]
        instructions = callgrind_instructions(command, directory, env)
        if not filecmp.cmp(output, expected, shallow=False):
            sys.exit(f"{key[1]} on the {key[2]} {key[0]} text: its output differs from {expected}")
        return instructions

    counts = in_parallel(options, count, list(jobs))
    for layout in layouts:
        if layout not in results:
            results[layout] = {name: Counted(name, counts[(layout, name, "whole")], counts[(layout, name, "one")],
                                             lines) for name in names}
    shutil.rmtree(work, ignore_errors=True)
    return results


# --- Many small files ----------------------------------------------------------------------

STRACE_TOTAL = re.compile(r"^\s*100\.00\s+\S+\s+\S+\s+(\d+)\s+(?:\d+\s+)?total\s*$")


def strace_calls(command, cwd, env, trace_path):
    """Every system call that `command` and its children make, as `strace -c -f` counts them."""
    subprocess.run(["strace", "-c", "-f", "-o", trace_path, "--"] + command, cwd=cwd, env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    with open(trace_path) as trace:
        report = trace.read()
    os.remove(trace_path)
    for line in report.splitlines():
        found = STRACE_TOTAL.match(line)
        if found:
            return int(found.group(1))
    sys.exit(f"strace -c gave no total for {' '.join(command)}:\n{report}")


def measured_cpu(run_measured, command, cwd, env):
    """User + system CPU seconds of one run of `command` (standard output to /dev/null)."""
    handle, result_path = tempfile.mkstemp(prefix="kor-count-", suffix=".result")
    os.close(handle)
    try:
        child = subprocess.run([run_measured, result_path] + command, cwd=cwd, env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        if child.returncode != 0:
            sys.exit(f"measuring {' '.join(command)} failed: {child.stderr.decode(errors='replace')}")
        with open(result_path) as result:
            user, system, _, _, code = result.read().split()
    finally:
        os.remove(result_path)
    if int(code) != 0:
        sys.exit(f"{' '.join(command)} failed with {code}: {child.stderr.decode(errors='replace')}")
    return float(user) + float(system)


class FilesRow:
    """The many-files figures of one contender (a program, or cat over its inputs)."""

    def __init__(self, name):
        self.name = name
        self.per_file = None  # instructions a file
        self.calls_fresh = None  # system calls a file, the outputs made afresh
        self.calls_again = None  # system calls a file, the outputs already there
        self.cpu = None  # median CPU seconds of the whole run
        self.against_cat = None  # median of the rounds' CPU ratios to cat over the same inputs


def count_files(options, work, env, programs, tools):
    """The many-files row: --count-files files of 100 lines, one run of each program over all of
    them against one over a single file. Returns {name: FilesRow} for the programs and for
    "cat of the texts" and "cat of the records"."""
    files = options.count_files
    if files < 2:
        sys.exit("--count-files must be at least 2 (or 0 to leave the many-files row out)")
    names = [name for name in PROGRAM_NAMES if name in programs]
    os.mkdir(work)
    history = os.path.join(work, "history.asc")
    subprocess.run([tools["generate_history"], str(files * 100), "1", history], check=True)
    parts = [f"part{index:05d}" for index in range(files)]
    texts = os.path.join(work, "texts")
    os.mkdir(texts)
    with open(history, "rb") as data:
        for part in parts:
            with open(os.path.join(texts, part + ".asc"), "wb") as out:
                for _, line in zip(range(100), data):
                    out.write(line)
    os.remove(history)
    subprocess.run([programs["korpack"], "*.asc"], cwd=texts, env=env, check=True, stdout=subprocess.DEVNULL)
    records = os.path.join(work, "records")
    os.mkdir(records)
    for part in parts:
        os.rename(os.path.join(texts, part + ".fxh"), os.path.join(records, part + ".fxh"))

    def inputs_of(name):
        return (texts, ".asc", ".fxh") if name.startswith("korpack") or name == "cat of the texts" else \
            (records, ".fxh", ".asc")

    directories = {}

    def directory_for(name, size, kind):
        """A directory of its own for `name` and one measurement, holding its inputs (links)."""
        key = (name, size, kind)
        if key not in directories:
            source, extension, _ = inputs_of(name)
            directory = os.path.join(work, f"{kind}-{len(directories)}")
            os.mkdir(directory)
            for part in parts if size == "many" else parts[:1]:
                os.link(os.path.join(source, part + extension), os.path.join(directory, part + extension))
            directories[key] = directory
        return directories[key]

    def command_of(name, size):
        _, extension, _ = inputs_of(name)
        if name.startswith("cat"):
            return ["cat"] + [part + extension for part in (parts if size == "many" else parts[:1])]
        return [programs[name], "*" + extension]

    def check_outputs(name, directory, size):
        source, extension, out_extension = inputs_of(name)
        expected_dir = records if extension == ".asc" else texts
        for part in parts if size == "many" else parts[:1]:
            if not filecmp.cmp(os.path.join(directory, part + out_extension),
                               os.path.join(expected_dir, part + out_extension), shallow=False):
                sys.exit(f"{name} over {files:,} files: {part + out_extension} differs from {expected_dir}'s")

    def remove_outputs(name, directory):
        _, _, out_extension = inputs_of(name)
        for part in parts:
            path = os.path.join(directory, part + out_extension)
            if os.path.exists(path):
                os.remove(path)

    def callgrind_job(key):
        name, size = key
        directory = directory_for(name, size, "callgrind")
        instructions = callgrind_instructions(command_of(name, size), directory, env)
        check_outputs(name, directory, size)
        remove_outputs(name, directory)
        return instructions

    def strace_job(key):
        name, size = key
        directory = directory_for(name, size, "strace")
        trace = os.path.join(work, f"calls-{(names + cats).index(name)}-{size}.trace")
        fresh = strace_calls(command_of(name, size), directory, env, trace)
        if name.startswith("cat"):
            return fresh, None
        check_outputs(name, directory, size)
        again = strace_calls(command_of(name, size), directory, env, trace)
        check_outputs(name, directory, size)
        return fresh, again

    cats = ["cat of the texts", "cat of the records"]
    keys = [(name, size) for name in names for size in ("many", "one")]
    # The directories are made here, one after the other, and only read by the jobs.
    for name, size in keys:
        directory_for(name, size, "callgrind")
    have_strace = shutil.which("strace") is not None
    if have_strace:
        for name, size in keys + [(name, size) for name in cats for size in ("many", "one")]:
            directory_for(name, size, "strace")
    else:
        print("  strace is not on PATH: no system calls a file")
    instructions = in_parallel(options, callgrind_job, keys)
    calls = in_parallel(options, strace_job, keys + [(name, size) for name in cats for size in ("many", "one")]) \
        if have_strace else {}

    rows = {name: FilesRow(name) for name in names + cats}
    for name in names:
        rows[name].per_file = (instructions[(name, "many")] - instructions[(name, "one")]) / (files - 1)
    if have_strace:
        for name in names + cats:
            (many_fresh, many_again), (one_fresh, one_again) = calls[(name, "many")], calls[(name, "one")]
            rows[name].calls_fresh = (many_fresh - one_fresh) / (files - 1)
            if many_again is not None:
                rows[name].calls_again = (many_again - one_again) / (files - 1)

    # CPU time, one run after the other: a warming round, then --repeat rounds, each program
    # beside cat over the same inputs in the same round.
    timed = cats[:1] + [name for name in names if name.startswith("korpack")] + cats[1:] + \
        [name for name in names if name.startswith("kordump")]
    timed_dirs = {name: directory_for(name, "many", "callgrind") for name in timed}
    seconds = {name: [] for name in timed}
    for round_index in range(max(1, getattr(options, "repeat", 5)) + 1):
        for name in timed:
            if not name.startswith("cat"):
                remove_outputs(name, timed_dirs[name])
            cpu = measured_cpu(tools["run_measured"], command_of(name, "many"), timed_dirs[name], env)
            if round_index > 0:
                seconds[name].append(cpu)
    for name in timed:
        rows[name].cpu = statistics.median(seconds[name])
        if not name.startswith("cat"):
            cat = seconds[cats[0] if name.startswith("korpack") else cats[1]]
            rows[name].against_cat = statistics.median(a / b for a, b in zip(seconds[name], cat) if b > 0) \
                if any(cat) else float("inf")
    shutil.rmtree(work, ignore_errors=True)
    return rows


# --- The tables ----------------------------------------------------------------------------

def build_of(program):
    """The source commit of the build that holds `program` (BUILD/korpack/korpack), where the
    build's CMakeCache.txt and git tell it."""
    build_dir = os.path.dirname(os.path.dirname(os.path.abspath(program)))
    try:
        with open(os.path.join(build_dir, "CMakeCache.txt")) as cache:
            source = next(line.split("=", 1)[1].strip() for line in cache
                          if line.startswith("CMAKE_HOME_DIRECTORY:"))
        commit = subprocess.run(["git", "-C", source, "rev-parse", "--short", "HEAD"], capture_output=True,
                                text=True, check=True).stdout.strip()
        dirty = subprocess.run(["git", "-C", source, "status", "--porcelain", "--untracked-files=no"],
                               capture_output=True, text=True, check=True).stdout.strip()
        return f"{build_dir} (source {commit}{', with changes' if dirty else ''})"
    except (OSError, StopIteration, subprocess.CalledProcessError):
        return build_dir


def print_tables(options, programs, texts, files):
    """The Markdown tables of count_texts and count_files, ready to paste."""
    compare = "korpack of --compare" in programs
    columns = [("korpack now", "korpack"), ("korpack earlier", "korpack of --compare"),
               ("kordump now", "kordump"), ("kordump earlier", "kordump of --compare")]
    if not compare:
        columns = [column for column in columns if not column[1].endswith("--compare")]
    labels = dict(LAYOUTS)
    print(f"\nInstructions per line under callgrind on the texts users have ({options.count_lines:,} lines "
          "against the first line alone; kordump on korpack's records of the text)")
    print(f"  now: {build_of(programs['korpack'])}")
    if compare:
        print(f"  earlier: {build_of(programs['korpack of --compare'])}")
    print()
    print("| text | " + " | ".join(title for title, _ in columns) + " |")
    print("|---" * (len(columns) + 1) + "|")
    for layout, row in texts.items():
        print(f"| {labels[layout]} | " + " | ".join(f"{row[name].per_line:.1f}" for _, name in columns) + " |")
    if files:
        count = f"{options.count_files:,}"
        print(f"| {count} files of 100 lines, instructions a file | "
              + " | ".join(f"{files[name].per_file:,.0f}" for _, name in columns) + " |")
        print(f"\n{count} files of 100 lines, one run over all of them (`korpack '*.asc'`, `kordump '*.fxh'`) "
              "against one over a single file; CPU = user + system, medians of "
              f"{max(1, getattr(options, 'repeat', 5))} interleaved rounds, against `cat` of the same files "
              "into /dev/null (of the texts for korpack, of the record files for kordump)\n")
        print("| | " + " | ".join(title for title, _ in columns) + " | cat of the texts | cat of the records |")
        print("|---" * (len(columns) + 3) + "|")
        cats = ("cat of the texts", "cat of the records")

        def line(title, value, with_cat=True):
            cells = [value(files[name]) for _, name in columns]
            cells += [value(files[name]) if with_cat else "" for name in cats]
            print(f"| {title} | " + " | ".join(cells) + " |")

        def number(value, form):
            return "–" if value is None else format(value, form)

        line("instructions a file", lambda row: number(row.per_file, ",.0f"), with_cat=False)
        line("system calls a file, outputs made afresh", lambda row: number(row.calls_fresh, ".2f"))
        line("system calls a file, outputs already there", lambda row: number(row.calls_again, ".2f"))
        line("CPU of the run", lambda row: number(row.cpu, ".3f") + " s")
        line("CPU against cat", lambda row: "–" if row.against_cat is None else f"{row.against_cat:.2f}×")
