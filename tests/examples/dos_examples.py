#!/usr/bin/env python3
"""Makes a copy of a folder of worked examples for the DOS-names build.

usage: dos_examples.py EXAMPLES COPY

The examples are written for the console build, whose screen files carry
their file type in the name (pic.SHR#C10000, pic.SH3#C10002). The DOS-names
build writes the same bytes under the plain names (pic.SHR, pic.SH3), so the
copy has every such name, in the expected files and in the expected output,
without its type suffix. That build also looks for its input as NAME.BMP, as
DOS keeps names in capitals: the copy's input pictures are named so, and the
names of pictures in the expected output (at the start of a line or after
the prompt) are written so too. Everything else is copied as it is."""
import os
import re
import shutil
import sys

TYPE_SUFFIX = re.compile(r'#C1000[02]')
PICTURE_NAME = re.compile(r'(^|: )([^\s:]+)\.bmp\b', re.MULTILINE)


def plain(name):
    return TYPE_SUFFIX.sub('', name)


def dos_picture(name):
    return name[:-4] + '.BMP' if name.endswith('.bmp') else name


def rename_pictures(case):
    inputs = os.path.join(case, 'input')
    if os.path.isdir(inputs):
        for f in os.listdir(inputs):
            os.rename(os.path.join(inputs, f), os.path.join(inputs, dos_picture(f)))
    kept = os.path.join(case, 'kept.txt')
    if os.path.exists(kept):
        names = open(kept).read().split()
        open(kept, 'w').write(''.join(dos_picture(n) + '\n' for n in names))


def translate_case(case):
    expected = os.path.join(case, 'expected')
    if os.path.isdir(expected):
        for f in os.listdir(expected):
            if plain(f) != f:
                os.rename(os.path.join(expected, f), os.path.join(expected, plain(f)))
    stdout = os.path.join(case, 'stdout.txt')
    text = plain(open(stdout, 'rb').read().decode('latin-1'))
    text = PICTURE_NAME.sub(lambda m: m.group(1) + m.group(2) + '.BMP', text)
    open(stdout, 'wb').write(text.encode('latin-1'))
    rename_pictures(case)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    source, copy = argv[1], argv[2]
    shutil.copytree(source, copy)
    for entry in sorted(os.listdir(copy)):
        case = os.path.join(copy, entry)
        if os.path.isfile(os.path.join(case, 'args.json')):
            translate_case(case)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
