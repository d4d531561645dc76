"""Records to text and back, text to records and back."""

import os
import random
import struct

from harness import BlackBoxCase


class RoundTrip(BlackBoxCase):
    def test_random_valid_records_come_back_byte_for_byte(self):
        seed = int.from_bytes(os.urandom(4), "little")
        rng = random.Random(seed)
        edges = [-2147483648, -1, 0, 1, 2147483647]
        rows = []
        for i in range(30000):
            rows.append((rng.randint(10000000, 99999999),
                         rng.choice([0, 86399]) if i % 50 == 0 else rng.randint(0, 86399),
                         rng.choice(edges) if i % 7 == 0 else rng.randint(-2**31, 2**31 - 1),
                         rng.choice(edges) if i % 11 == 0 else rng.randint(-2**31, 2**31 - 1)))
        data = b"".join(struct.pack("<4i", *row) for row in rows)
        self.write("t.fxh", data)
        self.assertEqual(self.run_program("kordump", "t").code, 0)
        os.remove(self.path("t.fxh"))
        self.assertEqual(self.run_program("korpack", "t").code, 0)
        self.assertEqual(self.read("t.fxh"), data, "seed %d" % seed)

    def test_canonical_text_comes_back_byte_for_byte(self):
        rng = random.Random(20090818)
        lines = []
        value = 8712
        for i in range(20000):
            value += rng.randint(-20, 20)
            s = rng.randint(0, 86399)
            lines.append(b"%02d/%02d/%04d %02d:%02d:%02d %d %d\r\n" % (
                rng.randint(1, 31), rng.randint(1, 12), rng.randint(1000, 9999),
                s // 3600, s % 3600 // 60, s % 60, value, value + rng.randint(0, 5)))
        text = b"".join(lines)
        self.write("t.asc", text)
        self.assertEqual(self.run_program("korpack", "t").code, 0)
        os.remove(self.path("t.asc"))
        self.assertEqual(self.run_program("kordump", "t").code, 0)
        self.assertEqual(self.read("t.asc"), text)
