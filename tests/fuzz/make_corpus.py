#!/usr/bin/env python3
"""Writes the saved inputs of the cascade fuzz target into corpus/: BMP headers of
every depth and screen size with whole, cut-short and damaged pixel data. The first
byte of each file picks the option set of the run."""
import os
import random
import struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
os.makedirs(here, exist_ok=True)
rng = random.Random(2026)


def bmp(width, height, bits, rows=None, info_size=40, clr_used=0, offset_delta=0, compression=0):
    entries = (1 << bits) if bits <= 8 else 0
    stored = clr_used if 0 < clr_used < entries else entries
    table = bytes(rng.randrange(256) if i % 4 != 3 else 0 for i in range(stored * 4))
    row_bytes = (width * bits + 31) // 32 * 4
    rows = height if rows is None else rows
    # Few distinct byte values keep the colour counts low enough for the palette stages.
    palette_bytes = [rng.randrange(256) for _ in range(4)]
    pixels = bytes(rng.choice(palette_bytes) for _ in range(row_bytes * rows))
    offset = 14 + info_size + len(table) + offset_delta
    info = struct.pack("<IiiHHIIiiII", info_size, width, height, 1, bits, compression, 0, 0, 0, clr_used, 0)
    info += bytes(info_size - 40)
    head = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    return head + info + table + bytes(max(offset_delta, 0)) + pixels


seeds = []
for bits in (1, 4, 8, 24):
    for w, h in ((320, 200), (320, 400), (640, 200), (640, 400)):
        seeds.append((f"d{bits}-{w}x{h}-cut", bmp(w, h, bits, rows=3)))
for bits in (1, 4, 8):
    seeds.append((f"d{bits}-320x200-whole", bmp(320, 200, bits)))
seeds.append(("d24-320x200-half", bmp(320, 200, 24, rows=100)))
seeds.append(("d8-clrused", bmp(320, 200, 8, rows=20, clr_used=7)))
seeds.append(("d4-v5header", bmp(320, 200, 4, rows=20, info_size=124)))
seeds.append(("d8-offset-gap", bmp(320, 200, 8, rows=20, offset_delta=40)))
seeds.append(("d8-rle", bmp(320, 200, 8, rows=2, compression=1)))
seeds.append(("header-only", bmp(320, 200, 8, rows=0)[:30]))
for i, (name, data) in enumerate(seeds):
    with open(os.path.join(here, name), "wb") as f:
        f.write(bytes([i % 10]) + data)
print(f"{len(seeds)} seeds written to {here}")
