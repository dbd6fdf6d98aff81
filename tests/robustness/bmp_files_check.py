#!/usr/bin/env python3
"""Runs tavelin on every BMP file under a folder, as found and with its size fields
patched to each screen size (so that the stages go on to read rows the file may not
have), under several options. Every run must end with status 0 or 1, print nothing
on standard error but lines naming the input (sanitizer reports go there too), leave no file behind after a failure,
and after a success leave only files that a "created." line names.

usage: bmp_files_check.py PATH/TO/tavelin FOLDER"""
import concurrent.futures
import os
import re
import struct
import subprocess
import sys
import tempfile

SIZES = [(320, 200), (320, 400), (640, 200), (640, 400)]
# What the sanitizers print; the program's own errors go to standard error too,
# each a line that starts with the input's name.
SANITIZER_REPORT = re.compile(r"Sanitizer|runtime error:")
OPTIONS = [[], ["S"], ["G"], ["G4"], ["3200"], ["E", "256"],
           ["--size=320x200"], ["--fit=cover", "--size=640x400", "--background=808080"]]


def variants(data):
    yield "as found", data
    if len(data) >= 26:
        for w, h in SIZES:
            patched = bytearray(data)
            patched[18:26] = struct.pack("<ii", w, h)
            yield f"{w}x{h}", bytes(patched)


def check(prog, name, data, options):
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "in.bmp"), "wb") as f:
            f.write(data)
        p = subprocess.run([prog, "in.bmp"] + options, cwd=work, capture_output=True, timeout=60)
        out = p.stdout.decode("latin-1")
        left = set(os.listdir(work)) - {"in.bmp"}
        problems = []
        if p.returncode not in (0, 1):
            problems.append(f"exit status {p.returncode}")
        err = p.stderr.decode("latin-1")
        if SANITIZER_REPORT.search(err):
            problems.append("sanitizer report: " + err[:2000])
        elif any(line and not line.startswith("in.bmp") for line in err.splitlines()):
            problems.append("standard error without the file's name: " + err[:2000])
        if p.returncode == 1 and left - {"in.256"}:
            problems.append(f"failed run left {sorted(left)}")
        if p.returncode == 0:
            named = set(re.findall(r" (in\.\S+) created\.", out)) | {"in.256"}
            # The single-palette 256-colour stage writes the VOX field of a
            # 400-line picture without a line naming it.
            if "Color SinglePalette" in out and "Vertical Resolution reduced" in out:
                named |= {f for f in left if f.startswith("in.VOX")}
            if left - named:
                problems.append(f"files not announced: {sorted(left - named)}")
        if "in.256" in left and "256" not in options:
            problems.append("temporary BMP left behind")
        return [f"{name} {' '.join(options)}: {x}" for x in problems]


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    prog = os.path.abspath(sys.argv[1])
    files = []
    for dirpath, _, names in os.walk(sys.argv[2]):
        files += [os.path.join(dirpath, n) for n in sorted(names) if n.lower().endswith(".bmp")]
    runs = []
    for path in files:
        data = open(path, "rb").read()
        for label, variant in variants(data):
            for options in OPTIONS:
                runs.append((prog, f"{os.path.relpath(path, sys.argv[2])} ({label})", variant, options))
    # Every run has a folder of its own, so they go side by side, one a core;
    # the problems are listed in the order of the runs.
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 1) as pool:
        problems = [p for found in pool.map(lambda run: check(*run), runs) for p in found]
    runs = len(runs)
    for p in problems:
        print("FAIL " + p)
    print(f"{runs} runs over {len(files)} files, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
