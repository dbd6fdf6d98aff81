#!/usr/bin/env python3
"""Signals in a run's first milliseconds: the folder afterwards holds what it
held, or (when the run finished first) the run's outputs, and never a
temporary or kept-aside file.

    python3 bench/signal_storm.py build/default/tavelin [--runs 3000] [--window-ms 12] [--workers 8] [--kill]

Each run converts the sample picture, alone or in a batch of four on four
threads, in a folder that already holds outputs of that name; SIGINT or
SIGTERM comes at a random moment of the window. Prints how many runs the
signal ended, how many finished first, and how many left anything behind.
With --kill the signal is SIGKILL, which no program can clean up after:
temporary and kept-aside files may stay, but every name must still hold its
earlier or its new bytes.
"""
import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

HERE = Path(__file__).resolve().parent
SAMPLE = HERE.parent / "examples" / "sample.bmp"
EARLIER = ["SHR#C10000", "SH3#C10002", "dib"]  # what a run of the sample makes


def snapshot(folder):
    return {p.name: p.read_bytes() for p in folder.iterdir()}


def reference_outputs(binary, root):
    """The bytes a finished run gives each output of the sample."""
    folder = Path(tempfile.mkdtemp(dir=root))
    shutil.copy(SAMPLE, folder / "c8.bmp")
    subprocess.run([binary, "c8.bmp"], cwd=folder, stdout=subprocess.DEVNULL, check=True)
    made = {name[3:]: bytes_ for name, bytes_ in snapshot(folder).items() if name != "c8.bmp"}
    shutil.rmtree(folder)
    return made


def one_run(binary, window, seed, root, made, kill):
    rng = random.Random(seed)
    folder = Path(tempfile.mkdtemp(dir=root))
    bases = ["c8"] if rng.random() < 0.5 else ["c8", "d8", "e8", "f8"]
    for base in bases:
        shutil.copy(SAMPLE, folder / (base + ".bmp"))
        for kind in EARLIER:
            (folder / f"{base}.{kind}").write_bytes(f"earlier {base}.{kind}".encode())
    before = snapshot(folder)
    args = [binary, "c8.bmp"] if len(bases) == 1 else [binary, "--jobs=4", "--"] + [b + ".bmp" for b in bases]
    number = signal.SIGKILL if kill else rng.choice([signal.SIGINT, signal.SIGTERM])
    process = subprocess.Popen(args, cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(rng.uniform(0, window))
    process.send_signal(number)
    status = process.wait()
    after = snapshot(folder)
    faults = []
    for name, bytes_ in after.items():
        if name.endswith(".tmp") or name.endswith(".old"):
            if not kill:
                faults.append(f"left {name}")
        elif name in before and bytes_ not in (before[name], made.get(name.split(".", 1)[1])):
            faults.append(f"{name} holds neither its earlier nor its new bytes")
    faults += [f"{name} missing" for name in before if name not in after]
    shutil.rmtree(folder)
    ended = "signal" if status == -number else ("finished" if status == 0 else f"status {status}")
    return ended, faults


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--runs", type=int, default=3000)
    parser.add_argument("--window-ms", type=float, default=12.0)
    parser.add_argument("--workers", type=int, default=8)
    parser.add_argument("--kill", action="store_true", help="SIGKILL: names checked, leftovers allowed")
    options = parser.parse_args()
    binary = str(Path(options.binary).resolve())
    root = tempfile.mkdtemp(prefix="tavelin-storm-")
    counts = {}
    bad = []
    start = time.time()
    made = reference_outputs(binary, root)
    with ThreadPoolExecutor(options.workers) as pool:
        jobs = [pool.submit(one_run, binary, options.window_ms / 1000, seed, root, made, options.kill)
                for seed in range(options.runs)]
        for seed, job in enumerate(jobs):
            ended, faults = job.result()
            counts[ended] = counts.get(ended, 0) + 1
            if faults:
                bad.append((seed, faults))
    shutil.rmtree(root, ignore_errors=True)
    print(f"{options.runs} runs in {time.time() - start:.0f} s, signals within {options.window_ms} ms:",
          ", ".join(f"{n} {what}" for what, n in sorted(counts.items())))
    print(f"runs that left something behind: {len(bad)}")
    for seed, faults in bad[:20]:
        print(f"  run {seed}: {'; '.join(faults)}")
    return 1 if bad or any(k.startswith("status") for k in counts) else 0


if __name__ == "__main__":
    sys.exit(main())
