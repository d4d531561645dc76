#!/usr/bin/env python3
"""The memory and the reads of korpack.iter_asc over a text far larger than its blocks.

  /usr/bin/python3 bench/iter_asc_memory.py --build BUILD_DIR [--size-mib 1024] [--dir DIR]
                                            [--records-per-block 65536] [--whole]

BUILD_DIR is a build with the module (build/default). Writes a history text of --size-mib MiB
(32-byte lines of changing times and values) in DIR (the system's temporary directory by
default) unless one of that size is there, then reads it through iter_asc in a process of its
own, twice:

  - measured from inside: the resident set (VmRSS) after the imports, and its peak (VmHWM,
    reset to the resident set before the loop) after every block, so that the growth over the
    start is the most the loop ever held;
  - under strace -e trace=openat,read (where strace is installed): the size that every read
    of the text asked for (and every read of the process), the largest and the number.

With --whole, read_asc of the same file in a third process gives the peak of the whole result,
for comparison. Each run checks the number of records against the text's line count.
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

LINE_BYTES = 32

CHILD = r"""
import json, sys
sys.path.insert(0, {module_dir!r})
import korpack

def status(field):
    with open("/proc/self/status") as items:
        for item in items:
            if item.startswith(field + ":"):
                return int(item.split()[1]) * 1024

with open("/proc/self/clear_refs", "w") as clear:
    clear.write("5")
start = status("VmRSS")
records = blocks = largest = 0
peak = start
if {whole}:
    records = len(korpack.read_asc({path!r}))
    peak = status("VmHWM")
else:
    for block in korpack.iter_asc({path!r}, records_per_block={per_block}):
        records += len(block)
        blocks += 1
        largest = max(largest, len(block))
        peak = max(peak, status("VmHWM"))
print(json.dumps({{"start": start, "peak": peak, "records": records, "blocks": blocks,
                  "largest": largest}}))
"""


def make_text(path, size):
    """A history text of `size` bytes of 32-byte lines, written in 8 MiB pieces."""
    if os.path.exists(path) and os.path.getsize(path) == size:
        return
    lines_per_piece = (8 << 20) // LINE_BYTES
    with open(path, "wb") as out:
        written = 0
        piece_number = 0
        while written < size:
            lines = []
            for i in range(lines_per_piece):
                n = piece_number * lines_per_piece + i
                second = n % 86400
                lines.append(b"18/08/2009 %02d:%02d:%02d %05d %05d\n" % (
                    second // 3600, second // 60 % 60, second % 60, n % 100000,
                    (n * 7) % 100000))
            piece = b"".join(lines)[:size - written]
            out.write(piece)
            written += len(piece)
            piece_number += 1


def run_child(module_dir, path, per_block, whole, strace_log=None):
    code = CHILD.format(module_dir=module_dir, path=path, per_block=per_block, whole=whole)
    command = [sys.executable, "-c", code]
    if strace_log:
        command = ["strace", "-f", "-e", "trace=openat,read", "-o", strace_log] + command
    done = subprocess.run(command, capture_output=True, text=True, check=True)
    return json.loads(done.stdout.splitlines()[-1])


def read_sizes(strace_log, path):
    """The sizes that the reads of the process asked for, from strace's lines
    `read(fd, "...", size) = got`: of every read, and of the reads of the text (the descriptors
    that opening `path` gave)."""
    every, text = [], []
    text_fds = set()
    with open(strace_log, errors="replace") as log:
        for line in log:
            opened = re.search(r'openat\(.*"(.*)", .*\) = (\d+)', line)
            if opened:
                fd = int(opened.group(2))
                (text_fds.add if opened.group(1) == path else text_fds.discard)(fd)
                continue
            found = re.search(r"read\((\d+), .*, (\d+)\) += ", line)
            if found:
                every.append(int(found.group(2)))
                if int(found.group(1)) in text_fds:
                    text.append(int(found.group(2)))
    return every, text


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--size-mib", type=int, default=1024)
    parser.add_argument("--dir", default=tempfile.gettempdir())
    parser.add_argument("--records-per-block", type=int, default=65536)
    parser.add_argument("--whole", action="store_true")
    arguments = parser.parse_args()
    module_dir = os.path.abspath(os.path.join(arguments.build, "python", "module"))
    size = arguments.size_mib << 20
    path = os.path.join(arguments.dir, f"iter_asc_{arguments.size_mib}mib.asc")
    make_text(path, size)
    lines = -(-size // LINE_BYTES)
    mib = 1 << 20

    result = run_child(module_dir, path, arguments.records_per_block, False)
    assert result["records"] == lines, (result["records"], lines)
    growth = result["peak"] - result["start"]
    print(f"text: {path}, {size / mib:.0f} MiB, {lines:,} lines")
    print(f"iter_asc, {arguments.records_per_block} records a block: {result['blocks']:,} blocks "
          f"of at most {result['largest']:,} records")
    print(f"  resident at the start {result['start'] / mib:.1f} MiB, peak "
          f"{result['peak'] / mib:.1f} MiB: growth {growth / mib:.1f} MiB")
    if shutil.which("strace"):
        with tempfile.NamedTemporaryFile(suffix=".strace") as log:
            traced = run_child(module_dir, path, arguments.records_per_block, False, log.name)
            assert traced["records"] == lines
            every, text = read_sizes(log.name, path)
        print(f"  under strace: {len(text):,} reads of the text, the largest asking for "
              f"{max(text) / 1024:.0f} KiB; {len(every):,} reads in all, the largest "
              f"{max(every) / 1024:.0f} KiB")
    else:
        print("  strace is not installed: read sizes not measured")
    if arguments.whole:
        whole = run_child(module_dir, path, 0, True)
        assert whole["records"] == lines
        print(f"read_asc of the whole file: peak growth "
              f"{(whole['peak'] - whole['start']) / mib:.1f} MiB")


if __name__ == "__main__":
    main()
