#!/usr/bin/env python3
"""The Python module against what an analyst would use without it: CPU time and peak memory.

  /usr/bin/python3 bench/python_benchmarks.py --build BUILD_DIR [--lines 4000000 20000000]
                                              [--dir DIR] [--generator PATH]
                                              [--record-rounds N [--compare OTHER_BUILD] [--compact]]

BUILD_DIR is a build with the module (build/default after `cmake --workflow --preset test`).
For each size, generates the benchmark's tick history (generate_history, compiled here from
bench/generate_history.c unless --generator names it), converts it with korpack, and runs each
contender once, each in a process of its own:

  reading the text:   korpack.read_asc, pandas.read_csv(sep=' ', header=None) without and with
                      dtypes, and the korpack program;
  reading records:    korpack.read_fxh and the numpy recipe np.fromfile(path, RECORD_DTYPE);
  writing the text:   korpack.write_asc, DataFrame.to_csv of the records' four columns, and
                      the kordump program.

CPU time is user + system time of the call alone (getrusage around it), peak memory the
growth of the process's peak resident set over what it held before the call (the interpreter,
its imports and the setup: the records to write). The programs are run from bench/run_measured
(compiled here), so that their peak is their own. Each result is checked: every reader must give the history's line count.
With --record-rounds N, only the records are read instead: korpack.read_fxh and np.fromfile
(and OTHER_BUILD's read_fxh with --compare), each in a process of its own, alternated N rounds
in one run; the table gives each one's median CPU time, the median of each round's ratio to
np.fromfile, and the median count of page faults of the call (a count that does not move from
run to run as times do). --compact first has the kernel compact memory before each contender
(as root), so that none of them pays for making huge pages that an earlier one used up.
Needs numpy and pandas (Debian's python3-numpy and python3-pandas).
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

# Run in the child: the contender's setup, then its call between two measurements.
CHILD = r"""
import json, os, resource, sys
sys.path.insert(0, {module_dir!r})
import numpy as np
import korpack
{imports}
def status(field):
    with open("/proc/self/status") as items:
        for item in items:
            if item.startswith(field + ":"):
                return int(item.split()[1]) * 1024
{setup}
# The peak resident set starts again from what the process holds now.
with open("/proc/self/clear_refs", "w") as clear:
    clear.write("5")
before = status("VmRSS")
start = resource.getrusage(resource.RUSAGE_SELF)
result = {call}
end = resource.getrusage(resource.RUSAGE_SELF)
children = resource.getrusage(resource.RUSAGE_CHILDREN)
cpu = (end.ru_utime - start.ru_utime) + (end.ru_stime - start.ru_stime)
cpu += children.ru_utime + children.ru_stime
peak = max(status("VmHWM") - before, children.ru_maxrss * 1024)
faults = end.ru_minflt - start.ru_minflt
print(json.dumps({{"cpu": cpu, "peak": peak, "faults": faults, "rows": {rows}}}))
"""

READ_CSV = "pd.read_csv(TEXT, sep=' ', header=None, names=['Date', 'Time', 'Value1', 'Value2']"


def contenders(text, records, output, build):
    korpack_program = os.path.join(build, "korpack", "korpack")
    kordump_program = os.path.join(build, "kordump", "kordump")
    stem = os.path.splitext(os.path.basename(text))[0]
    load = f"RECORDS = korpack.read_fxh({records!r})"
    return [
        ("read", "korpack.read_asc(path)", "", f"TEXT = {text!r}",
         "korpack.read_asc(TEXT)", "len(result)"),
        ("read", "pandas.read_csv, no dtype", "import pandas as pd", f"TEXT = {text!r}",
         READ_CSV + ")", "len(result)"),
        ("read", "pandas.read_csv, dtype=", "import pandas as pd", f"TEXT = {text!r}",
         READ_CSV + ", dtype={'Date': str, 'Time': str, 'Value1': np.int32, "
         "'Value2': np.int32})", "len(result)"),
        ("read", "korpack program", None, None, [korpack_program, stem], None),
        ("records", "korpack.read_fxh(path)", "", "", f"korpack.read_fxh({records!r})",
         "len(result)"),
        ("records", "np.fromfile(path, RECORD_DTYPE)", "", "",
         f"np.fromfile({records!r}, dtype=korpack.RECORD_DTYPE)", "len(result)"),
        ("write", "korpack.write_asc(path, records)", "", load,
         f"korpack.write_asc({output!r}, RECORDS)", "len(RECORDS)"),
        ("write", "DataFrame.to_csv", "import pandas as pd",
         load + "\nFRAME = pd.DataFrame(RECORDS)",
         f"FRAME.to_csv({output!r}, sep=' ', header=False, index=False)", "len(FRAME)"),
        ("write", "kordump program", None, None, [kordump_program, stem], None),
    ]


def run_contender(module_dir, imports, setup, call, rows):
    script = CHILD.format(module_dir=module_dir, imports=imports, setup=setup, call=call,
                          rows=rows)
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                          check=False)
    if done.returncode != 0:
        raise SystemExit(f"contender failed: {call}\n{done.stderr}")
    return json.loads(done.stdout.splitlines()[-1])


def run_program(measurer, command, folder):
    """A program run from the small measuring program, so that its peak is its own."""
    result = os.path.join(folder, "measured.txt")
    subprocess.run([measurer, result] + command, cwd=folder, check=True,
                   stdout=subprocess.DEVNULL, env=dict(os.environ, LC_ALL="C"))
    with open(result) as figures:
        user, system, _, peak_kib, code = figures.read().split()
    if code != "0":
        raise SystemExit(f"{command} ended with {code}")
    return {"cpu": float(user) + float(system), "peak": int(peak_kib) * 1024, "rows": -1}


def median(values):
    ordered = sorted(values)
    middle = len(ordered) // 2
    return ordered[middle] if len(ordered) % 2 else (ordered[middle - 1] + ordered[middle]) / 2


def compact_memory():
    """Has the kernel gather free memory into huge pages, where it lets this process (root):
    then no contender's huge pages wait on a compaction that an earlier one left to it."""
    try:
        with open("/proc/sys/vm/compact_memory", "w") as compact:
            compact.write("1")
    except OSError:
        pass


def record_rounds(lines, records, rounds, builds, compact):
    """read_fxh of each build against np.fromfile, alternated `rounds` times."""
    readers = [("np.fromfile(path, RECORD_DTYPE)", builds[0][1],
                f"np.fromfile({records!r}, dtype=korpack.RECORD_DTYPE)")]
    readers += [(f"korpack.read_fxh(path), {label}", module_dir, f"korpack.read_fxh({records!r})")
                for label, module_dir in builds]
    times = {name: [] for name, _, _ in readers}
    faults = {name: [] for name, _, _ in readers}
    for _ in range(rounds):
        for name, module_dir, call in readers:
            if compact:
                compact_memory()
            figures = run_contender(module_dir, "", "", call, "len(result)")
            if figures["rows"] != lines:
                raise SystemExit(f"{name} gave {figures['rows']} rows, not {lines}")
            times[name].append(figures["cpu"])
            faults[name].append(figures["faults"])
    base = times[readers[0][0]]
    for name, _, _ in readers:
        ratios = [mine / theirs for mine, theirs in zip(times[name], base) if theirs > 0]
        print(f"| {lines:,} | {name} | {median(times[name]):.3f} | "
              f"{min(times[name]):.3f}–{max(times[name]):.3f} | {median(ratios):.2f}× | "
              f"{median(faults[name]):,.0f} |",
              flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", required=True, help="a build folder with the Python module")
    parser.add_argument("--lines", type=int, nargs="+", default=[4_000_000, 20_000_000])
    parser.add_argument("--dir", default="/dev/shm", help="where the data goes (a tmpfs)")
    parser.add_argument("--generator", help="a built generate_history")
    parser.add_argument("--record-rounds", type=int, default=0,
                        help="only read the records, alternated this many rounds")
    parser.add_argument("--compare", help="another build whose read_fxh runs in the same rounds")
    parser.add_argument("--compact", action="store_true",
                        help="with --record-rounds: compact memory before each contender")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    module_dir = os.path.join(build, "python", "module")

    with tempfile.TemporaryDirectory(dir=args.dir, prefix="korpack-python-bench-") as work:
        generator = args.generator
        if generator is None:
            generator = os.path.join(work, "generate_history")
            subprocess.run(["cc", "-O2", "-o", generator,
                            os.path.join(HERE, "generate_history.c")], check=True)
        measurer = os.path.join(work, "run_measured")
        subprocess.run(["cc", "-O2", "-o", measurer, os.path.join(HERE, "run_measured.c")],
                       check=True)
        builds = [("this build", module_dir)]
        if args.compare:
            builds.append(("compared build",
                           os.path.join(os.path.abspath(args.compare), "python", "module")))
        if args.record_rounds:
            print(f"| records | reader | median CPU s, {args.record_rounds} rounds | range | "
                  "median ratio to np.fromfile | median page faults |")
            print("|---:|---|---:|---:|---:|---:|")
        else:
            print("| lines | task | contender | CPU s | peak MB | CPU vs korpack |")
            print("|---:|---|---|---:|---:|---:|")
        for lines in args.lines:
            text = os.path.join(work, "history.asc")
            subprocess.run([generator, str(lines), "1", text], check=True)
            subprocess.run([os.path.join(build, "korpack", "korpack"), "history"], cwd=work,
                           check=True, stdout=subprocess.DEVNULL)
            records = os.path.join(work, "history.fxh")
            if args.record_rounds:
                record_rounds(lines, records, args.record_rounds, builds, args.compact)
                continue
            output = os.path.join(work, "written.asc")
            baseline = {}
            for task, name, imports, setup, call, rows in contenders(text, records, output,
                                                                     build):
                if imports is None:
                    figures = run_program(measurer, call, work)
                else:
                    figures = run_contender(module_dir, imports, setup, call, rows)
                if figures["rows"] not in (-1, lines):
                    raise SystemExit(f"{name} gave {figures['rows']} rows, not {lines}")
                baseline.setdefault(task, figures["cpu"])
                ratio = figures["cpu"] / baseline[task] if baseline[task] > 0 else float("nan")
                print(f"| {lines:,} | {task} | {name} | {figures['cpu']:.2f} | "
                      f"{figures['peak'] / 1e6:.0f} | {ratio:.1f}× |", flush=True)
            os.remove(output)


if __name__ == "__main__":
    main()
