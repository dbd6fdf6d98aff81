#!/usr/bin/env python3
"""Writes the inputs of the fuzz targets.

    make_corpus.py            the saved inputs in corpus/, replayed by ctest: BMP
                              headers of every depth and screen size with cut-short,
                              damaged and (for the small ones) whole pixel data
    make_corpus.py --seeds D  whole pictures of every depth and every screen size,
                              the seeds of a fuzz run, into folder D (several MB)

The last byte of each input says how many bytes before it (0 to 3) pick option
words of the cascade target; the BMP reader target reads them as trailing bytes."""
import os
import random
import struct
import sys

rng = random.Random(2026)


def bmp(width, height, bits, rows=None, info_size=40, clr_used=0, offset_delta=0, compression=0, colours=4):
    entries = (1 << bits) if bits <= 8 else 0
    stored = clr_used if 0 < clr_used < entries else entries
    table = bytes(rng.randrange(256) if i % 4 != 3 else 0 for i in range(stored * 4))
    row_bytes = (width * bits + 31) // 32 * 4
    rows = height if rows is None else rows
    # Few distinct byte values keep the colour counts low enough for the palette stages.
    palette_bytes = [rng.randrange(256) for _ in range(colours)]
    pixels = bytes(rng.choice(palette_bytes) for _ in range(row_bytes * rows))
    offset = 14 + info_size + len(table) + offset_delta
    info = struct.pack("<IiiHHIIiiII", info_size, width, height, 1, bits, compression, 0, 0, 0, clr_used, 0)
    info += bytes(info_size - 40)
    head = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    return head + info + table + bytes(max(offset_delta, 0)) + pixels


def options(*words):
    """Trailing bytes picking option words by their place in the target's table."""
    return bytes(words) + bytes([len(words)])


def write(folder, seeds):
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    print(f"{len(seeds)} inputs written to {folder}")


sizes = ((320, 200), (320, 400), (640, 200), (640, 400))
if len(sys.argv) == 3 and sys.argv[1] == "--seeds":
    seeds = []
    for bits in (1, 4, 8, 24):
        for w, h in sizes:
            seeds.append((f"d{bits}-{w}x{h}", bmp(w, h, bits) + options()))
            seeds.append((f"d{bits}-{w}x{h}-grey", bmp(w, h, bits) + options(1)))
    seeds.append(("d24-320x200-many", bmp(320, 200, 24, colours=256) + options()))
    seeds.append(("d24-640x400-many", bmp(640, 400, 24, colours=256) + options(0)))
    write(sys.argv[2], seeds)
    sys.exit(0)

seeds = []
for bits in (1, 4, 8, 24):
    for w, h in sizes:
        seeds.append((f"d{bits}-{w}x{h}-cut", bmp(w, h, bits, rows=3) + options(bits % 7)))
for i, bits in enumerate((1, 4, 8)):
    seeds.append((f"d{bits}-320x200-whole", bmp(320, 200, bits) + options(i, 6)))
seeds.append(("d24-320x200-half", bmp(320, 200, 24, rows=100) + options(4)))
seeds.append(("d8-clrused", bmp(320, 200, 8, rows=20, clr_used=7) + options()))
seeds.append(("d4-v5header", bmp(320, 200, 4, rows=20, info_size=124) + options(2)))
seeds.append(("d8-offset-gap", bmp(320, 200, 8, rows=20, offset_delta=40) + options(3)))
seeds.append(("d8-rle", bmp(320, 200, 8, rows=2, compression=1) + options()))
seeds.append(("header-only", bmp(320, 200, 8, rows=0)[:30] + options()))
write(os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus"), seeds)
