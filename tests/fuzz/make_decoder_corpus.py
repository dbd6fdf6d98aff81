#!/usr/bin/env python3
"""Writes the saved inputs of the decoder fuzz target into decoder_corpus/: screens
in both modes, 3200-colour files, packed screens, block pictures and BMP previews,
whole, cut short and damaged. The first byte of each file picks the file name the
bytes are read under."""
import os
import random
import struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "decoder_corpus")
os.makedirs(here, exist_ok=True)
rng = random.Random(14)

# Index of each name in the fuzz target's table of file names.
SHR, SH3, PACKED, BLOCKS, DIB, TEMP, VOX, PLAIN = range(8)


def screen(mode640=False, fill=False):
    pixels = bytes(rng.randrange(256) for _ in range(32000))
    scb = bytes(((0x80 if mode640 and y % 2 else 0) | (0x20 if fill else 0) | (y % 16)) for y in range(200))
    palettes = bytes(rng.randrange(256) for _ in range(512))
    return pixels + scb + bytes(56) + palettes


def pack(data):
    """PackBytes with all four kinds of run."""
    out = bytearray()
    i = 0
    while i < len(data):
        run = 1
        while i + run < len(data) and run < 256 and data[i + run] == data[i]:
            run += 1
        if run >= 8:
            n = min(run // 4, 64)
            out += bytes([0xC0 | (n - 1), data[i]])
            i += 4 * n
        elif run >= 3:
            out += bytes([0x40 | (run - 1), data[i]])
            i += run
        elif i + 8 <= len(data) and data[i:i + 4] == data[i + 4:i + 8]:
            out += bytes([0x81]) + data[i:i + 4]
            i += 8
        else:
            n = min(64, len(data) - i)
            out += bytes([n - 1]) + data[i:i + n]
            i += n
    return bytes(out)


def smooth_screen():
    pixels = bytes((x // 40 + y // 25) * 17 % 256 for y in range(200) for x in range(160))
    return pixels + bytes(256) + bytes(rng.randrange(256) for _ in range(512))


def block(kind, data):
    return struct.pack("<I", 5 + len(kind) + len(data)) + bytes([len(kind)]) + kind + data


def block_picture(lines=20, width=320, mode=0, tables=2, damage=None):
    line_bytes = width // 4 if mode & 0x80 else width // 2
    packed = [pack(bytes((x * y) % 256 for x in range(line_bytes))) for y in range(lines)]
    main = struct.pack("<HHH", mode, width, tables) + bytes(rng.randrange(256) for _ in range(32 * tables))
    main += struct.pack("<H", lines)
    for y, p in enumerate(packed):
        main += struct.pack("<HH", len(p) + (1 if damage == "long" and y == 3 else 0), (0x80 if y % 3 == 0 else 0) | (y % tables))
    main += b"".join(packed)
    return block(b"NOTE", b"fuzz") + block(b"MAIN", main)


def bmp(width, height, bits):
    entries = 256 if bits == 8 else 0
    table = bytes(rng.randrange(256) if i % 4 != 3 else 0 for i in range(entries * 4))
    row = (width * bits // 8 + 3) // 4 * 4
    pixels = bytes(rng.randrange(256) for _ in range(row * abs(height)))
    offset = 54 + len(table)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, 0, 0, 0, 0, 0)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + table + pixels


seeds = [
    ("screen-320", SHR, screen()),
    ("screen-mixed-fill", VOX, screen(mode640=True, fill=True)),
    ("screen-short", SHR, screen()[:32767]),
    ("3200", SH3, bytes(rng.randrange(256) for _ in range(38400))),
    ("3200-long", SH3, bytes(38401)),
    ("packed", PACKED, pack(smooth_screen())),
    ("packed-cut", PACKED, pack(smooth_screen())[:-3]),
    ("packed-unnamed", PLAIN, pack(smooth_screen())),
    ("blocks", BLOCKS, block_picture()),
    ("blocks-640", PLAIN, block_picture(lines=8, width=640, mode=0x80)),
    ("blocks-long-line", BLOCKS, block_picture(damage="long")),
    ("blocks-cut", BLOCKS, block_picture()[:-20]),
    ("blocks-no-main", BLOCKS, block(b"NOTE", b"only a note")),
    ("dib", DIB, bmp(64, 40, 24)),
    ("dib-top-down", DIB, bmp(16, -8, 24)),
    ("temp-256", TEMP, bmp(32, 20, 8)),
    ("dib-cut", DIB, bmp(64, 40, 24)[:500]),
    ("dib-tiny", DIB, bmp(16, 8, 24)),  # shown at 4:3 it is less than a line high
    ("empty-named", SHR, b""),
]
for name, index, data in seeds:
    with open(os.path.join(here, name), "wb") as f:
        f.write(bytes([index]) + data)
print(f"{len(seeds)} seeds written to {here}")
