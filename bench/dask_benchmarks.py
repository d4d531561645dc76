#!/usr/bin/env python3
"""korpack.dask against dask.dataframe.read_csv on a local cluster: load many history texts and
sum a column, wall time from the frame's making to the sum.

  /usr/bin/python3 bench/dask_benchmarks.py --build BUILD_DIR [--files 2000] [--lines 2000]
                                            [--workers 2] [--rounds 3] [--dir DIR]
                                            [--no-pre-spawn-environ]

BUILD_DIR is a build with the module (build/default). Writes --files history texts of --lines
lines each (korpack.write_asc of generated ticks, one after another in time, as kordump writes
them) and their record files into a temporary directory under --dir (/dev/shm by default), starts
a distributed.LocalCluster on 127.0.0.1 with --workers worker processes of one thread each, and
runs each contender once per round, the contenders alternated, after one warm-up round that is
not counted (the workers' imports, the page cache):

  on the cluster:  korpack.dask.read_asc (16 files to a partition, and one file to a partition),
                   korpack.dask.read_fxh of the record files, and dask.dataframe.read_csv of
                   the texts (sep=' ', the four columns with dtypes, one partition per file);
  in one process:  korpack.to_frame of korpack.read_asc of each file, and pandas.read_csv of
                   each file with pandas.concat.

--no-pre-spawn-environ starts the workers without distributed's pre-spawn environment
(distributed.nanny.pre-spawn-environ, whose MALLOC_TRIM_THRESHOLD_=65536 turns off glibc's
dynamic mmap threshold, so that every allocation above 128 KiB, such as a reader's 256 KiB
text buffer, is a fresh mapping whose pages fault in again on each call).

Each contender's sum of Value1 must equal the generated records' sum. Prints the minimum and
the median wall time of each, and its ratio to korpack.dask.read_asc's median.
Needs numpy, pandas, dask and distributed (Debian's python3-dask, python3-distributed).
"""

import argparse
import glob
import os
import statistics
import sys
import tempfile
import time


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", required=True, help="a build directory with the module")
    parser.add_argument("--files", type=int, default=2000)
    parser.add_argument("--lines", type=int, default=2000, help="lines of each file")
    parser.add_argument("--workers", type=int, default=2)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--dir", default="/dev/shm" if os.path.isdir("/dev/shm") else None)
    parser.add_argument("--no-pre-spawn-environ", action="store_true",
                        help="start the workers without distributed's MALLOC_TRIM_THRESHOLD_")
    return parser.parse_args()


def write_histories(korpack, np, directory, files, lines):
    """The texts and record files; gives the sum of Value1 over all of them."""
    rng = np.random.default_rng(2009)
    start = np.datetime64("2009-08-18T00:00:00", "s")
    total = 0
    for number in range(files):
        steps = rng.integers(1, 4, size=lines).cumsum()
        moments = start + steps.astype("timedelta64[s]")
        start = moments[-1] + np.timedelta64(1, "s")
        records = np.empty(lines, dtype=korpack.RECORD_DTYPE)
        records["Date"], records["Seconds"] = korpack.from_datetime64(moments)
        records["Value1"] = 8700 + rng.integers(-50, 50, size=lines).cumsum()
        records["Value2"] = records["Value1"] + rng.integers(1, 5, size=lines)
        korpack.write_asc(os.path.join(directory, f"h{number:05}.asc"), records)
        korpack.write_fxh(os.path.join(directory, f"h{number:05}.fxh"), records)
        total += int(records["Value1"].sum(dtype=np.int64))
    return total


def main():
    arguments = parse_arguments()
    sys.path.insert(0, os.path.join(os.path.abspath(arguments.build), "python", "module"))
    os.environ["PYTHONPATH"] = os.pathsep.join(
        [sys.path[0]] + [p for p in os.environ.get("PYTHONPATH", "").split(os.pathsep) if p])
    import numpy as np
    import pandas as pd
    import dask
    import dask.dataframe as dd
    import distributed
    import korpack
    import korpack.dask

    with tempfile.TemporaryDirectory(dir=arguments.dir) as directory:
        total = write_histories(korpack, np, directory, arguments.files, arguments.lines)
        texts = os.path.join(directory, "*.asc")
        records = os.path.join(directory, "*.fxh")
        paths = sorted(glob.glob(texts))
        csv = {"sep": " ", "header": None, "names": ["Date", "Time", "Value1", "Value2"],
               "dtype": {"Date": str, "Time": str, "Value1": "int32", "Value2": "int32"}}

        if arguments.no_pre_spawn_environ:
            dask.config.set({"distributed.nanny.pre-spawn-environ": {}})
        with distributed.LocalCluster(host="127.0.0.1", n_workers=arguments.workers,
                                      processes=True, threads_per_worker=1,
                                      dashboard_address=None) as cluster, \
                distributed.Client(cluster, set_as_default=False) as client:
            contenders = {
                "korpack.dask.read_asc, 16 files a partition": lambda: korpack.dask.read_asc(
                    texts, files_per_partition=16)["Value1"].sum().compute(scheduler=client),
                "korpack.dask.read_asc, 1 file a partition": lambda: korpack.dask.read_asc(
                    texts, files_per_partition=1)["Value1"].sum().compute(scheduler=client),
                "korpack.dask.read_fxh, 16 files a partition": lambda: korpack.dask.read_fxh(
                    records, files_per_partition=16)["Value1"].sum().compute(scheduler=client),
                "dask.dataframe.read_csv": lambda: dd.read_csv(
                    texts, blocksize=None, **csv)["Value1"].sum().compute(scheduler=client),
                "one process: to_frame of read_asc": lambda: korpack.to_frame(
                    {path: korpack.read_asc(path) for path in paths})["Value1"].sum(),
                "one process: pandas.read_csv, concat": lambda: pd.concat(
                    [pd.read_csv(path, **csv) for path in paths])["Value1"].sum(),
            }
            times = {name: [] for name in contenders}
            for round_number in range(arguments.rounds + 1):
                for name, run in contenders.items():
                    begin = time.perf_counter()
                    result = run()
                    elapsed = time.perf_counter() - begin
                    if int(result) != total:
                        sys.exit(f"{name}: the sum is {result}, not {total}")
                    if round_number:
                        times[name].append(elapsed)

    environ = "without" if arguments.no_pre_spawn_environ else "with"
    print(f"{arguments.files} files of {arguments.lines} lines, {arguments.workers} worker "
          f"processes {environ} distributed's pre-spawn environment, {arguments.rounds} rounds "
          "(wall time, s)")
    reference = statistics.median(times["korpack.dask.read_asc, 16 files a partition"])
    print(f"| contender | min s | median s | vs korpack.dask.read_asc |")
    print("|---|---:|---:|---:|")
    for name, values in times.items():
        median = statistics.median(values)
        print(f"| {name} | {min(values):.3f} | {median:.3f} | {median / reference:.1f}x |")


if __name__ == "__main__":
    main()
