#!/usr/bin/env python3
"""What filegen-write's speed record costs, and its memory along the size.

Builds a Release filegen-write, mounts a tmpfs (so the disk does not hide
the program's own cost), then times in alternating rounds this filegen-write,
drawing its picture with --plot, against a previous filegen-write (--compare-
with: a build from before the speed record, say), for the zero and the
alphabet fill. Prints the medians by wall and by processor time and the
ratio of the previous one's time to this one's, held against
RATIO_TO_PREVIOUS. With --flat-memory DIR, this filegen-write also writes an
alphabet file of each of --memory-sizes in DIR (on a disk: they are large),
picture drawn, and its peak resident memory must not grow with the file.

    sudo python3 bench/writer_bench.py --compare-with /path/to/old/filegen-write
    sudo python3 bench/writer_bench.py --compare-with OLD --rounds 5 --flat-memory /var/tmp/fw
"""

import argparse
import os
import subprocess
import sys

from run_bench import (MODES, Entry, build_release, filesystem_of, flat_memory, measure_rounds, mount_tmpfs,
                       print_entries, run_command)

RATIO_TO_PREVIOUS = 0.97
TIMED_MODES = [MODES[0], MODES[2]]
PREVIOUS = ", previous"


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--size", type=int, default=1000000000, help="bytes per timed file (default 1 GB)")
    parser.add_argument("--rounds", type=int, default=9, help="alternating rounds (default 9)")
    parser.add_argument("--dir", default="/tmp/filegen-writer-bench", help="tmpfs mount point for the timed files")
    parser.add_argument("--build-dir", default=os.path.join(os.path.dirname(os.path.dirname(
        os.path.abspath(__file__))), "build-bench"))
    parser.add_argument("--compare-with", metavar="WRITER", help="a previous filegen-write, timed in the same rounds")
    parser.add_argument("--flat-memory", metavar="DIR", help="a directory on a disk for the peak-memory runs")
    parser.add_argument("--memory-sizes", default="100000000,20000000000",
                        help="bytes of the peak-memory files, comma-separated (default 100 MB and 20 GB)")
    return parser.parse_args()


def build(build_dir):
    build_release(build_dir, ["filegen-write", "resource_probe"])
    return os.path.join(build_dir, "filegen-write"), os.path.join(build_dir, "bench", "resource_probe")


def make_entries(writer, probe, previous, size):
    entries = []
    for mode in TIMED_MODES:
        entries.append(Entry(mode.name, lambda path, o=mode.options: run_command(
            probe, [writer, "--size", str(size), *o, "--plot", path + ".svg", path], path)))
        entries.append(Entry(mode.name + PREVIOUS, lambda path, o=mode.options: run_command(
            probe, [previous, "--size", str(size), *o, path], path)))
    return entries


def compare(writer, probe, previous, directory, size, rounds):
    """Times both writers in alternating rounds; whether this one keeps up."""
    entries = make_entries(writer, probe, previous, size)
    measure_rounds(entries, directory, size, rounds)
    by_name = {entry.name: entry for entry in entries}
    print_entries(entries, size, 36)
    met = True
    print()
    for mode in TIMED_MODES:
        this, other = by_name[mode.name], by_name[mode.name + PREVIOUS]
        ratio = this.throughput(size) / other.throughput(size)
        cpu_ratio = this.throughput(size, "cpu_seconds") / other.throughput(size, "cpu_seconds")
        print(f"{mode.name + ': this / previous':42} {ratio:6.3f} (processor time {cpu_ratio:.3f})   "
              f"target >= {RATIO_TO_PREVIOUS} {'PASS' if ratio >= RATIO_TO_PREVIOUS else 'FAIL'}")
        met = met and ratio >= RATIO_TO_PREVIOUS
    return met


def writer_memory(writer, probe, directory, sizes):
    """This writer's peak resident memory writing alphabet files of `sizes`,
    picture drawn; whether it stays flat."""
    def measure(path, size):
        usage = run_command(probe, [writer, "--size", str(size), "--fill", "alphabet", "--plot", path + ".svg",
                                    path], path)
        if usage.status != 0 or os.stat(path).st_size != size:
            sys.exit(f"{size:,} bytes: filegen-write ended with status {usage.status}")
        return usage, f"to {filesystem_of(directory)}"

    return flat_memory(directory, sizes, measure)


def main():
    args = parse_arguments()
    writer, probe = build(args.build_dir)
    met = True
    if args.compare_with:
        mounted = mount_tmpfs(args.dir, args.size, "huge=always")
        try:
            print(f"{args.size:,}-byte files at {args.dir} on {filesystem_of(args.dir)}, {args.rounds} rounds; "
                  f"load average {os.getloadavg()[0]:.2f} at start; previous writer: {args.compare_with}")
            met = compare(writer, probe, args.compare_with, args.dir, args.size, args.rounds)
            print(f"load average {os.getloadavg()[0]:.2f} at end")
        finally:
            if mounted:
                subprocess.run(["umount", args.dir], check=False)
    if args.flat_memory:
        sizes = [int(size) for size in args.memory_sizes.split(",")]
        met = writer_memory(writer, probe, args.flat_memory, sizes) and met
    return 0 if met else 1


if __name__ == "__main__":
    sys.exit(main())
