#!/usr/bin/env python3
"""Times whole processes side by side, in interleaved rounds.

    tools/bench_runs.py [--runs N] [--warmup N] [--ratio A/B]... NAME=COMMAND...

Every round runs each command once, in the order given, so that a machine
whose speed drifts slows all of them alike.  A command is one string split as
a shell splits words (no shell runs it); its output goes to /dev/null.  For
each command the script prints one line

    run NAME WALL_MS CPU_MS

with the median wall time (from just before the process is started to just
after it is reaped) and the median processor time (user and system, the
kernel's own accounting of the finished process).  For each --ratio A/B it prints

    ratio A B MEDIAN

the median of the per-round quotients of A's and B's wall times.  The
warm-up rounds (default 2) are not counted.
"""
import argparse
import os
import shlex
import statistics
import sys
import time


def run_once(argv):
    devnull = os.open(os.devnull, os.O_RDWR)
    try:
        actions = [(os.POSIX_SPAWN_DUP2, devnull, 0), (os.POSIX_SPAWN_DUP2, devnull, 1),
                   (os.POSIX_SPAWN_DUP2, devnull, 2)]
        start = time.perf_counter_ns()
        pid = os.posix_spawnp(argv[0], argv, os.environ, file_actions=actions)
        _, status, usage = os.wait4(pid, 0)
        wall = time.perf_counter_ns() - start
    finally:
        os.close(devnull)
    if os.waitstatus_to_exitcode(status) < 0:
        sys.exit(f"bench_runs: {argv[0]} was killed by a signal")
    return wall / 1e6, (usage.ru_utime + usage.ru_stime) * 1e3


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--warmup", type=int, default=2)
    parser.add_argument("--ratio", action="append", default=[])
    parser.add_argument("commands", nargs="+", metavar="NAME=COMMAND")
    args = parser.parse_args()
    commands = []
    for c in args.commands:
        name, sep, command = c.partition("=")
        if not sep or not name or not command:
            parser.error(f"not NAME=COMMAND: {c}")
        commands.append((name, shlex.split(command)))
    walls = {name: [] for name, _ in commands}
    cpus = {name: [] for name, _ in commands}
    for round_ in range(args.warmup + args.runs):
        for name, argv in commands:
            wall, cpu = run_once(argv)
            if round_ < args.warmup:
                continue
            walls[name].append(wall)
            cpus[name].append(cpu)
    for name, _ in commands:
        print(f"run {name} {statistics.median(walls[name]):.3f} {statistics.median(cpus[name]):.3f}")
    for r in args.ratio:
        a, _, b = r.partition("/")
        if a not in walls or b not in walls:
            parser.error(f"--ratio {r}: no such commands")
        quotients = [x / y for x, y in zip(walls[a], walls[b])]
        print(f"ratio {a} {b} {statistics.median(quotients):.3f}")


if __name__ == "__main__":
    main()
