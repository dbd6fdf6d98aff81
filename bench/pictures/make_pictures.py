#!/usr/bin/env python3
"""Makes the benchmark pictures: 320 x 200 24-bit BMPs.

Photos come from the sample data of Debian's python3-skimage package (see README.md beside
this script for each one's source and licence): the middle of each is cropped to 16:10 and
reduced with a Lanczos filter. The gradient, the screenshot, the hue sweep, the flat art and
the terminal are drawn here; the portrait is a photo fitted whole, between black bars. Run with Debian's python3 (python3-skimage, python3-pil):

    /usr/bin/python3 bench/pictures/make_pictures.py bench/pictures
"""
import os
import sys

from PIL import Image, ImageDraw

SKIMAGE_DATA = '/usr/lib/python3/dist-packages/skimage/data'
PHOTOS = {
    'astronaut': 'astronaut.png',
    'cat': 'chelsea.png',
    'coffee': 'coffee.png',
    'deep_field': 'hubble_deep_field.jpg',
    'stained_cells': 'ihc.png',
    'retina': 'retina.jpg',
    'rocket': 'rocket.jpg',
}


def reduce(image, width=320):
    w, h = image.size
    if w * 10 > h * 16:
        cw, ch = h * 16 // 10, h
    else:
        cw, ch = w, w * 10 // 16
    left, top = (w - cw) // 2, (h - ch) // 2
    return image.convert('RGB').crop((left, top, left + cw, top + ch)).resize((width, 200), Image.LANCZOS)


def gradient():
    image = Image.new('RGB', (320, 200))
    px = image.load()
    for y in range(200):
        for x in range(320):
            if y < 40:  # a plain grey ramp
                v = x * 255 // 319
                px[x, y] = (v, v, v)
            else:       # a sky-like two-way colour gradient
                t, u = x / 319, (y - 40) / 159
                px[x, y] = (int(30 + 200 * t * (1 - u) + 25 * u), int(60 + 120 * (1 - u) + 60 * t * u),
                            int(200 - 150 * u + 40 * t))
    return image


def screenshot():
    image = Image.new('RGB', (320, 200), (58, 110, 165))
    d = ImageDraw.Draw(image)
    for i, (x, y) in enumerate([(12, 14), (170, 40)]):
        d.rectangle((x, y, x + 138, y + 120), fill=(212, 208, 200), outline=(64, 64, 64))
        for k in range(136):  # a title bar fading from dark to light blue
            d.line((x + 1 + k, y + 1, x + 1 + k, y + 12), fill=(10 + k, 36 + k, 106 + k))
        d.text((x + 4, y + 2), 'Window %d' % (i + 1), fill=(255, 255, 255))
        for line in range(8):
            d.text((x + 6, y + 18 + 12 * line), 'text line %d: %s' % (line, 'abcxyz'[: 3 + line % 4]),
                   fill=(0, 0, 0))
        d.rectangle((x + 90, y + 100, x + 130, y + 114), fill=(236, 233, 216), outline=(0, 60, 116))
        d.text((x + 100, y + 102), 'OK', fill=(0, 0, 0))
    d.rectangle((0, 186, 319, 199), fill=(236, 233, 216))
    d.rectangle((2, 188, 42, 198), fill=(60, 140, 60))
    d.text((6, 188), 'start', fill=(255, 255, 255))
    return image


def hue_sweep():
    image = Image.new('HSV', (320, 200))
    px = image.load()
    for y in range(200):
        for x in range(320):
            px[x, y] = (x * 255 // 320, 255 - y * 200 // 199, 255 - (y * 120 // 199 if y > 100 else 0))
    return image.convert('RGB')


def flat_art():
    """Hardware colours only, at most 16 a line and 16 sets of lines: fits a screen exactly."""
    image = Image.new('RGB', (320, 200), (0, 0, 0))
    d = ImageDraw.Draw(image)
    for band in range(10):
        top = band * 20
        colours = [(((band + k) % 16) * 17, (k * 5 % 16) * 17, ((15 - band - k) % 16) * 17) for k in range(12)]
        d.rectangle((0, top, 319, top + 19), fill=colours[0])
        for k, c in enumerate(colours[1:]):
            d.ellipse((k * 28 + 4, top + 2, k * 28 + 26, top + 17), fill=c)
    return image


def terminal():
    """Black 8-pixel text on a flat green, as a terminal shows it: no smoothing, one colour of ink."""
    image = Image.new('RGB', (320, 200), (96, 200, 112))
    d = ImageDraw.Draw(image)
    lines = ['$ ls -l /usr/share/doc | head', 'total 1288', 'drwxr-xr-x 2 root root 4096 adduser',
             'drwxr-xr-x 3 root root 4096 apt', 'drwxr-xr-x 2 root root 4096 base-files',
             'drwxr-xr-x 2 root root 4096 bash', 'drwxr-xr-x 2 root root 4096 bsdutils',
             '$ date', 'Sat Jan  2 20:13:09 UTC 2027', '$ echo "quick brown fox, lazy dog"',
             'quick brown fox, lazy dog', '$ bc -l', '2^32', '4294967296', 'quit', '$ _']
    for row, text in enumerate(lines):
        d.text((4, 2 + 12 * row), text, fill=(0, 0, 0))
    return image


def terminal_wide():
    """The terminal at 640 x 200, 80 columns: what 640 mode is for."""
    image = Image.new('RGB', (640, 200), (96, 200, 112))
    d = ImageDraw.Draw(image)
    for row in range(16):
        text = ('%02d: ' % row) + 'the quick brown fox jumps over the lazy dog 0123456789 ' * 2
        d.text((4, 2 + 12 * row), text[:104], fill=(0, 0, 0))
    return image


def portrait():
    """A 3:4 portrait fitted whole to the 4:3 screen (pixels 5 wide to 6 high): black bars either side."""
    photo = Image.open(os.path.join(SKIMAGE_DATA, 'astronaut.png')).convert('RGB')
    w, h = photo.size
    crop = photo.crop((w // 16, 0, w // 16 + h * 3 // 4, h))
    image = Image.new('RGB', (320, 200), (0, 0, 0))
    image.paste(crop.resize((180, 200), Image.LANCZOS), (70, 0))
    return image


def main():
    out = sys.argv[1]
    for name, file in PHOTOS.items():
        reduce(Image.open(os.path.join(SKIMAGE_DATA, file))).save(os.path.join(out, name + '.bmp'))
    reduce(Image.open(os.path.join(SKIMAGE_DATA, 'rocket.jpg')), 640).save(os.path.join(out, 'wide_rocket.bmp'))
    terminal_wide().save(os.path.join(out, 'wide_terminal.bmp'))
    for name, draw in [('gradient', gradient), ('screenshot', screenshot), ('hue_sweep', hue_sweep),
                       ('flat_art', flat_art), ('terminal', terminal), ('portrait', portrait)]:
        draw().save(os.path.join(out, name + '.bmp'))


main()
