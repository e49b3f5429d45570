#!/usr/bin/env python3
"""Writing to and checking on a real disk: filegen and filegen-write against
dd, fio and the write-behind floor, filegen-check against cat, dd and fio
reading past the cache.

Needs root (it drops the page cache before every run) and a directory on the
disk to measure. Builds Release binaries, then writes files of about 8 GB in
rounds of rotating order: filegen with the zero fill and with the alphabet
(driven through a pseudo-terminal, timed from the confirming key), the same
two files from filegen-write (timed from its start), `dd
if=/dev/zero bs=1000000`, `dd bs=1048576 oflag=direct` and the write-behind
floor (bench/write_behind_floor.cpp: 1,000,000-byte writes with filegen's own
write-behind and a final fdatasync), filegen-write's random fill beside `fio`
writing the same size (direct, 1 MiB blocks, 32 in flight, io_uring: the
disk's own limit). Every run is timed until its data is on the disk (its
exit, then `sync`), and the growth of the page cache (Cached in
/proc/meminfo) and the processor time it took (user and system) are taken at
its exit. Then the checker reads the zero, alphabet and random files from a
cold cache, each beside `fio` reading the same size past the cache, against
`cat FILE >/dev/null` and `dd iflag=direct bs=4M`.
Prints medians, the ratios against the targets and one summary line. Where
one program is held against another (filegen-write against filegen, the
checker against dd), the two run next to each other in every round and the
ratio is the median of their ratios round by round, the ratio of their
medians beside it: the disk of a shared host is faster or slower for a
while, and neighbours share its moment. After each drop of the page cache
it waits for the machine to settle (a second, and one more for every 2 GB
the drop freed): a virtual machine hands freed memory back to its host in
the seconds after, and a run started at once competes with that.

    sudo python3 bench/disk_bench.py /var/tmp
    sudo python3 bench/disk_bench.py /var/tmp --size 20000000000 --rounds 3
"""

import argparse
import collections
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from pty_runs import run_session
from run_bench import paired_ratio

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MIB = 1 << 20
CACHE_GROWTH_LIMIT = 256 * MIB
FLOOR_TARGET = 0.9
CHECK_TARGET = 0.9
WRITER_TARGET = 0.97
# The random fill's writer against fio's writes, and against the zero fill.
RANDOM_WRITER_TARGET = 0.95
# Every checker against fio's reads from a cold cache.
FIO_CHECK_TARGET = 0.9

Run = collections.namedtuple("Run", "seconds cache_growth user system")

ZERO = "filegen, zero fill"
ALPHABET = "filegen, alphabet"
WRITER_ZERO = "filegen-write, zero fill"
WRITER_ALPHABET = "filegen-write, alphabet"
WRITER_RANDOM = "filegen-write, random fill"
FIO_WRITE = "fio write, direct, 1 MiB x 32"
DD = "dd bs=1000000"
DD_DIRECT = "dd bs=1048576 oflag=direct"
FLOOR = "write-behind floor"
CHECK = "filegen-check, alphabet"
CHECK_ZERO = "filegen-check, zero fill"
CHECK_RANDOM = "filegen-check, random fill"
CAT = "cat"
DD_READ = "dd iflag=direct bs=4M"
FIO_READ = "fio read, direct, 1 MiB x 32"

# Runs held against each other go as a group.
WRITER_GROUPS = [[ZERO, WRITER_ZERO], [ALPHABET, WRITER_ALPHABET], [WRITER_RANDOM, FIO_WRITE], [DD], [DD_DIRECT],
                 [FLOOR]]
READER_GROUPS = [[CHECK, DD_READ], [CHECK_ZERO, FIO_READ], [CHECK_RANDOM], [CAT]]
# The files kept for the reading rounds: whose writer made them.
KEPT = {ZERO: "zero.dat", ALPHABET: "checked.dat", WRITER_RANDOM: "random.dat"}


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("directory", help="a directory on the disk to measure")
    parser.add_argument("--size", type=int, default=8000000000, help="bytes per file (default 8 GB)")
    parser.add_argument("--rounds", type=int, default=5, help="rounds in rotating order (default 5)")
    parser.add_argument("--build-dir", default=os.path.join(REPO, "build-bench"))
    return parser.parse_args()


def build(build_dir):
    subprocess.run(["cmake", "-S", REPO, "-B", build_dir, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                    "-DFILEGEN_BUILD_TESTS=OFF"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "--target", "filegen", "filegen-check", "filegen-write",
                    "write_behind_floor",
                    "resource_probe"], check=True, stdout=subprocess.DEVNULL)


def cached_bytes():
    with open("/proc/meminfo") as meminfo:
        for line in meminfo:
            if line.startswith("Cached:"):
                return int(line.split()[1]) * 1024
    raise RuntimeError("no Cached in /proc/meminfo")


def cold_cache():
    """Drops the page cache, then lets the machine settle. A virtual machine
    hands the memory a drop freed back to its host over the next seconds, and
    a run started at once competes with that: measured here, a check right
    after dropping 7.5 GB took up to half again as long as one started 4 s
    later. So it waits a second, and a second more for every 2 GB freed."""
    before = cached_bytes()
    subprocess.run(["sync"], check=True)
    with open("/proc/sys/vm/drop_caches", "w") as drop:
        drop.write("3\n")
    time.sleep(1 + max(0, before - cached_bytes()) / 2e9)


def timed_command(argv, stdout=subprocess.DEVNULL):
    """Seconds from start to exit, the cache's growth by the exit, and the
    processor time the command took, in user space and in the kernel."""
    before = cached_bytes()
    start = time.perf_counter()
    process = subprocess.Popen(argv, stdout=stdout, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    seconds = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        raise RuntimeError(f"{argv[0]} ended with status {process.returncode}")
    return seconds, cached_bytes() - before, usage.ru_utime, usage.ru_stime


def fio(path, size, direction):
    """fio's command for the disk's own limit: direct, 1 MiB blocks, 32 in
    flight through io_uring, the whole size once."""
    return ["fio", "--name=disk", f"--filename={path}", f"--rw={direction}", "--bs=1M", "--iodepth=32",
            "--ioengine=io_uring", "--direct=1", f"--size={size // MIB * MIB}", "--end_fsync=1",
            "--output=/dev/null"]


def to_disk(measure):
    """A writer's run timed until its data is on the disk."""
    seconds, growth, user, system = measure()
    start = time.perf_counter()
    subprocess.run(["sync"], check=True)
    return Run(seconds + time.perf_counter() - start, growth, user, system)


def writers(build_dir, probe, size):
    filegen = os.path.join(build_dir, "filegen")
    writer = os.path.join(build_dir, "filegen-write")
    floor = os.path.join(build_dir, "bench", "write_behind_floor")

    def session(answers):
        def measure(path):
            before = cached_bytes()
            usage = run_session(probe, filegen, path, size, answers, stdout_to_terminal=False)
            if usage.status != 0:
                raise RuntimeError(f"filegen ended with status {usage.status}")
            return usage.seconds, cached_bytes() - before, 0.0, 0.0
        return measure

    return {
        ZERO: session([b"1", b"N"]),
        WRITER_ZERO: lambda path: timed_command([writer, "--size", str(size), "--fill", "zero", path]),
        ALPHABET: session([b"2", b"N"]),
        WRITER_ALPHABET: lambda path: timed_command([writer, "--size", str(size), "--fill", "alphabet", path]),
        WRITER_RANDOM: lambda path: timed_command([writer, "--size", str(size), "--fill", "random", path]),
        FIO_WRITE: lambda path: timed_command(fio(path, size, "write")),
        DD: lambda path: timed_command(["dd", "if=/dev/zero", f"of={path}", "bs=1000000",
                                        f"count={size // 1000000}"]),
        DD_DIRECT: lambda path: timed_command(["dd", "if=/dev/zero", f"of={path}", "bs=1048576",
                                               f"count={size // MIB}", "oflag=direct"]),
        FLOOR: lambda path: timed_command([floor, path, str(size)]),
    }


def readers(build_dir, workdir, size):
    """Each reader with the file it reads."""
    check = os.path.join(build_dir, "filegen-check")
    kept = {name: os.path.join(workdir, file) for name, file in KEPT.items()}
    return {
        CHECK: lambda: timed_command([check, kept[ALPHABET]]),
        CHECK_ZERO: lambda: timed_command([check, kept[ZERO]]),
        CHECK_RANDOM: lambda: timed_command([check, kept[WRITER_RANDOM]]),
        DD_READ: lambda: timed_command(["dd", f"if={kept[ALPHABET]}", "iflag=direct", "bs=4M", "of=/dev/null"]),
        FIO_READ: lambda: timed_command(fio(kept[ZERO], size, "read")),
        CAT: lambda: timed_command(["cat", kept[ALPHABET]]),
    }


def round_order(groups, round_index):
    """The runs of one round: the groups in rotating order, so that no run
    always follows the same one; the runs held against each other, a group,
    next to each other, first one then the other leading."""
    shift = round_index % len(groups)
    order = []
    for group in groups[shift:] + groups[:shift]:
        order += group if round_index % 2 == 0 else group[::-1]
    return order


def median_speed(runs, size):
    return size / statistics.median(run.seconds for run in runs) / 1e9


def median_growth(runs):
    """Cached counts the whole machine's files: the median leaves out what
    another program on it happened to read or write during one run."""
    return statistics.median(run.cache_growth for run in runs) / MIB


def main():
    args = parse_arguments()
    if os.geteuid() != 0:
        sys.exit("disk_bench.py needs root: it drops the page cache before every run")
    build(args.build_dir)
    probe = os.path.join(args.build_dir, "bench", "resource_probe")
    workdir = tempfile.mkdtemp(prefix="filegen-disk-bench-", dir=args.directory)
    size = args.size
    write_runs = collections.defaultdict(list)
    read_runs = collections.defaultdict(list)
    try:
        write = writers(args.build_dir, probe, size)
        for round_index in range(args.rounds):
            for name in round_order(WRITER_GROUPS, round_index):
                path = os.path.join(workdir, "written.dat")
                cold_cache()
                write_runs[name].append(to_disk(lambda: write[name](path)))
                # Some files stay for the reading rounds.
                if name in KEPT:
                    os.replace(path, os.path.join(workdir, KEPT[name]))
                else:
                    os.remove(path)
        read = readers(args.build_dir, workdir, size)
        for round_index in range(args.rounds):
            for name in round_order(READER_GROUPS, round_index):
                cold_cache()
                read_runs[name].append(Run(*read[name]()))
    finally:
        shutil.rmtree(workdir, ignore_errors=True)

    print(f"\n{size:,}-byte files in {args.directory}, medians of {args.rounds} rounds, cold cache before each run; "
          f"load average {os.getloadavg()[0]:.2f} at the end")
    for title, table in (("writer (until on the disk)", write_runs), ("reader", read_runs)):
        print(f"{title:34} {'GB/s':>6} {'cache growth MiB':>17} {'largest':>8} {'user s/GB':>10} {'sys s/GB':>9}")
        for name, runs in table.items():
            print(f"{name:34} {median_speed(runs, size):6.2f} {median_growth(runs):17.0f} "
                  f"{max(run.cache_growth for run in runs) / MIB:8.0f} "
                  f"{statistics.median(run.user for run in runs) / (size / 1e9):10.3f} "
                  f"{statistics.median(run.system for run in runs) / (size / 1e9):9.3f}")

    missed = []

    def target(label, value, least=None, most=None):
        met = (least is None or value >= least) and (most is None or value <= most)
        bound = f">= {least}" if least is not None else f"<= {most}"
        print(f"{label:70} {value:8.2f}   target {bound:<8} {'PASS' if met else 'FAIL'}")
        if not met:
            missed.append(label)

    print()
    floor = median_speed(write_runs[FLOOR], size)
    for name in (ZERO, ALPHABET):
        target(f"{name} / floor", median_speed(write_runs[name], size) / floor, least=FLOOR_TARGET)
        target(f"{name}, cache growth MiB", median_growth(write_runs[name]), most=CACHE_GROWTH_LIMIT / MIB)
    # Neighbours in every round: the median of their ratios round by round,
    # with the ratio of their medians beside it.
    def paired(runs, name, beside):
        medians = median_speed(runs[name], size) / median_speed(runs[beside], size)
        return f"{name} / {beside} (medians {medians:.2f})", paired_ratio(
            [run.seconds for run in runs[name]], [run.seconds for run in runs[beside]])

    for name, beside in ((WRITER_ZERO, ZERO), (WRITER_ALPHABET, ALPHABET)):
        target(*paired(write_runs, name, beside), least=WRITER_TARGET)
    target(*paired(write_runs, WRITER_RANDOM, FIO_WRITE), least=RANDOM_WRITER_TARGET)
    target(f"{WRITER_RANDOM} / {WRITER_ZERO} (medians)",
           median_speed(write_runs[WRITER_RANDOM], size) / median_speed(write_runs[WRITER_ZERO], size),
           least=RANDOM_WRITER_TARGET)
    target(f"{WRITER_RANDOM}, cache growth MiB", median_growth(write_runs[WRITER_RANDOM]),
           most=CACHE_GROWTH_LIMIT / MIB)
    target(*paired(read_runs, CHECK, DD_READ), least=CHECK_TARGET)
    target(*paired(read_runs, CHECK_ZERO, FIO_READ), least=FIO_CHECK_TARGET)
    for name in (CHECK, CHECK_RANDOM):
        target(f"{name} / {FIO_READ} (medians)",
               median_speed(read_runs[name], size) / median_speed(read_runs[FIO_READ], size), least=FIO_CHECK_TARGET)
    for name in (CHECK, CHECK_ZERO, CHECK_RANDOM):
        target(f"{name}, cache growth MiB", median_growth(read_runs[name]), most=CACHE_GROWTH_LIMIT / MIB)
    print()
    print("SUMMARY: " + ("all disk targets met" if not missed else "missed: " + "; ".join(missed)))
    return 0 if not missed else 1


if __name__ == "__main__":
    sys.exit(main())
