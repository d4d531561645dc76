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
"""

import filecmp
import os
import re
import shutil
import subprocess
import sys


class Counted:
    """Instructions of one contender on the whole history and on one line."""

    def __init__(self, name, whole, one, lines):
        self.name = name
        self.whole = whole
        self.one = one
        self.per_line = (whole - one) / (lines - 1)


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

    rows = []
    for name in names:
        counts = []
        for size in ("whole", "one"):
            command, directory, output = runs[(name, size)]
            if output and os.path.exists(output):
                os.remove(output)
            counts.append(callgrind_instructions(command, directory, env))
        rows.append(Counted(name, counts[0], counts[1], lines))
    shutil.rmtree(work, ignore_errors=True)

    wc = next(row for row in rows if row.name == "wc -l")
    print(f"\nInstructions per line under callgrind ({lines:,} lines against one; the start-up taken out)")
    print(f"  {'contender':<28} {'whole history':>14} {'one line':>12} {'per line':>10} {'vs wc -l':>9}")
    for row in rows:
        print(f"  {row.name:<28} {row.whole:14,} {row.one:12,} {row.per_line:10.1f} "
              f"{row.per_line / wc.per_line:8.1f}x")
    return {row.name: row for row in rows}
