#!/usr/bin/env python3
"""Makes the pictures the page test drops on the page, into the folder given:

  garden.png     400 x 300 RGB PNG, drawn here (garden.rgba: its pixels as RGBA)
  portrait.jpg   the real photo of tests/fixtures/real with an EXIF orientation
                 of 6 (turn a quarter clockwise to show it): shown 600 x 512
  upright.jpg    the same photo without it
  drawing.gif    160 x 120, 256 colours
  wide.png       16385 x 2, one pixel wider than any picture the program takes
  notes.txt      not a picture

Written with the standard library only, so the test needs no picture tool."""
import math
import pathlib
import struct
import sys
import zlib


def garden_pixels(width, height):
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            sky = y < height * 0.55
            r = int(90 + 120 * x / width) if sky else int(40 + 60 * math.sin(x / 17) ** 2)
            g = int(150 + 80 * y / height) if sky else int(110 + 90 * (y / height))
            b = int(230 - 60 * y / height) if sky else int(30 + 20 * math.cos(y / 9) ** 2)
            if (x - 300) ** 2 + (y - 70) ** 2 < 35 ** 2:
                r, g, b = 250, 220, 60
            row += bytes((r, g, b))
        rows.append(bytes(row))
    return rows


def png(width, height, rows):
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    raw = b''.join(b'\0' + row for row in rows)
    header = struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')


def with_orientation(jpeg, orientation):
    """The JPEG with an APP1 EXIF segment holding one tag, Orientation, after its SOI."""
    tiff = b'MM\0\x2a' + struct.pack('>I', 8) + struct.pack('>H', 1)
    tiff += struct.pack('>HHIHH', 0x0112, 3, 1, orientation, 0) + struct.pack('>I', 0)
    body = b'Exif\0\0' + tiff
    return jpeg[:2] + b'\xff\xe1' + struct.pack('>H', len(body) + 2) + body + jpeg[2:]


def gif(width, height):
    """An 8-bit GIF whose LZW codes are all literals: a clear code every 254
    pixels keeps the code size at 9 bits, so no dictionary is needed."""
    palette = bytearray()
    for i in range(256):
        palette += bytes(((i * 37) % 256, (i * 91) % 256, (i * 13 + 40) % 256))
    pixels = [((x // 10) + (y // 10) * 16) % 256 for y in range(height) for x in range(width)]
    codes = []
    for i, p in enumerate(pixels):
        if i % 254 == 0:
            codes.append(256)
        codes.append(p)
    codes.append(257)
    bits, count, data = 0, 0, bytearray()
    for code in codes:
        bits |= code << count
        count += 9
        while count >= 8:
            data.append(bits & 0xff)
            bits >>= 8
            count -= 8
    if count:
        data.append(bits)
    blocks = b''.join(bytes((len(data[i:i + 255]),)) + data[i:i + 255] for i in range(0, len(data), 255))
    return (b'GIF89a' + struct.pack('<HHBBB', width, height, 0xf7, 0, 0) + bytes(palette) +
            b',' + struct.pack('<HHHHB', 0, 0, width, height, 0) + b'\x08' + blocks + b'\0;')


def main():
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    here = pathlib.Path(__file__).resolve().parent
    rows = garden_pixels(400, 300)
    (out / 'garden.png').write_bytes(png(400, 300, rows))
    (out / 'garden.rgba').write_bytes(b''.join(
        bytes(row[i:i + 3]) + b'\xff' for row in rows for i in range(0, len(row), 3)))
    photo = (here.parent / 'fixtures' / 'real' / 'portrait.jpg').read_bytes()
    (out / 'portrait.jpg').write_bytes(with_orientation(photo, 6))
    (out / 'upright.jpg').write_bytes(photo)
    (out / 'drawing.gif').write_bytes(gif(160, 120))
    (out / 'wide.png').write_bytes(png(16385, 2, [bytes(16385 * 3)] * 2))
    (out / 'notes.txt').write_bytes(b'Shopping: eggs, flour, a floppy disk.\n')


if __name__ == '__main__':
    main()
