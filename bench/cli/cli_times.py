#!/usr/bin/env python3
"""Whole-process times of vemo-cli against the virtual controller.

Usage: bench/cli/cli_times.py [--runs N] [PATH/TO/vemo-cli]

Times `vemo-cli --simulate read` and `vemo-cli --simulate write` from start to exit and prints
medians (and the spread) over N runs. The all-scenes write ends in a closing phase that is a fixed
300-tick (6 s) wait of the device link; a traced write is timed as well, and the moment the chain's
last message (the note-repeat gate, sub-command 17) is acknowledged marks where that wait begins,
so the write is also reported without it.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

GATE_SENT = "out F0 00 20 54 30 00 11 "
GATE_ACKNOWLEDGED = "in F0 00 20 54 30 7C 11 "


def timed(command, cwd):
    start = time.monotonic()
    result = subprocess.run(command, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    elapsed = time.monotonic() - start
    if result.returncode != 0:
        sys.exit(f"{' '.join(command)} failed ({result.returncode}): {result.stderr.strip()}")
    return elapsed


def traced_write(cli, cwd):
    """Total time of a traced write and the time at which its closing phase began."""
    start = time.monotonic()
    process = subprocess.Popen([cli, "--simulate", "--trace", "write", "config.vemo"], cwd=cwd,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    gate_sent = False
    closing_began = None
    for line in process.stderr:
        if line.startswith(GATE_SENT):
            gate_sent = True
        elif gate_sent and closing_began is None and line.startswith(GATE_ACKNOWLEDGED):
            closing_began = time.monotonic() - start
    if process.wait() != 0 or closing_began is None:
        sys.exit("traced write failed")
    return time.monotonic() - start, closing_began


def report(name, samples):
    median = statistics.median(samples)
    print(f"{name:<44} median {median * 1000:8.1f} ms   min {min(samples) * 1000:8.1f}   max {max(samples) * 1000:8.1f}"
          f"   ({len(samples)} runs)")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("cli", nargs="?", default=os.path.join("build", "bin", "vemo-cli"))
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    cli = os.path.abspath(args.cli)

    with tempfile.TemporaryDirectory() as folder:
        timed([cli, "--simulate", "read", "config.vemo"], folder)  # warm-up, and the file to write
        reads = [timed([cli, "--simulate", "read", "config.vemo"], folder) for _ in range(args.runs)]
        writes = [timed([cli, "--simulate", "write", "config.vemo"], folder) for _ in range(args.runs)]
        traced = [traced_write(cli, folder) for _ in range(args.runs)]
        shows = [timed([cli, "show", "config.vemo"], folder) for _ in range(args.runs)]

    report("vemo-cli --simulate read", reads)
    report("vemo-cli --simulate write", writes)
    report("  traced write", [total for total, _ in traced])
    report("  traced write until the closing phase", [began for _, began in traced])
    report("  closing phase (300 ticks) and exit", [total - began for total, began in traced])
    report("vemo-cli show", shows)


if __name__ == "__main__":
    main()
