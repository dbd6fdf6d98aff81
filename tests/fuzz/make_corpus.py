#!/usr/bin/env python3
"""Writes the saved inputs of the cascade fuzz target into corpus/: BMP headers of
every depth and screen size with whole, cut-short and damaged pixel data. The first
byte of each file picks the option set of the run; the fit- seeds take the sets of
the long options that fit declined BMPs to a screen."""
import os
import random
import struct
import zlib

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
# Runs with --size or --fit (option sets 10 and 11), where a BMP the screen-size
# reader declines is read by the reader of any BMP and fitted.
fitted = [("fit-d8-rle", 10, bmp(400, 300, 8, rows=2, compression=1)),
          ("fit-d24-400x300", 11, bmp(400, 300, 24)),
          ("fit-d16-cut", 10, bmp(64, 48, 16, rows=20)),
          ("fit-d32", 11, bmp(50, 40, 32))]


def png(width, height):
    """A small RGB PNG: a picture of another format named in.bmp is read and fitted."""
    raw = b"".join(b"\0" + bytes(rng.randrange(256) for _ in range(width * 3)) for _ in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


picture = png(40, 30)
fitted += [("fit-png", 0, picture), ("fit-png-cut", 2, picture[:len(picture) // 2])]
for name, options, data in fitted:
    with open(os.path.join(here, name), "wb") as f:
        f.write(bytes([options]) + data)
print(f"{len(seeds) + len(fitted)} seeds written to {here}")
