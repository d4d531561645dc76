#!/usr/bin/env python3
"""A plain Python converter of the standard history line, written as a yardstick for the
benchmarks: the short struct script a user would otherwise write.

  struct_converter.py pack|dump INPUT OUTPUT
"""

import struct
import sys

RECORD = struct.Struct("<4i")


def pack(source, target):
    with open(source, "rb") as lines, open(target, "wb") as output:
        for line in lines:
            date, time, value1, value2 = line.split()
            day, month, year = date.split(b"/")
            hours, minutes, seconds = time.split(b":")
            output.write(RECORD.pack(int(year + month + day),
                                     int(hours) * 3600 + int(minutes) * 60 + int(seconds),
                                     int(value1), int(value2)))


def dump(source, target):
    with open(source, "rb") as records, open(target, "wb") as output:
        data = records.read()
        whole = len(data) - len(data) % RECORD.size
        for date, seconds, value1, value2 in RECORD.iter_unpack(data[:whole]):
            output.write(b"%02d/%02d/%d %02d:%02d:%02d %d %d\r\n" % (
                date % 100, date // 100 % 100, date // 10000,
                seconds // 3600, seconds // 60 % 60, seconds % 60, value1, value2))


if __name__ == "__main__":
    if len(sys.argv) != 4 or sys.argv[1] not in ("pack", "dump"):
        sys.exit(__doc__)
    (pack if sys.argv[1] == "pack" else dump)(sys.argv[2], sys.argv[3])
