#!/usr/bin/env python3
"""Compiles translation units of a configured build tree one by one and fails
when one of them takes longer or more memory than the limits allow.

    tools/check-compile-limits.py BUILD_DIR [--only PREFIX ...] [-j N]
                                  [--seconds S] [--megabytes M] [--show N]

BUILD_DIR is a tree configured with the flags to check (its
compile_commands.json is read; nothing has to be built). --only keeps the
sources under the given folders of the source tree (relative paths, for
example raster/). Each unit is compiled without ccache into a scratch folder;
its time is the processor time of the compiler and its children (user plus
system), which a busy machine does not stretch as it stretches the wall
clock, and its memory the largest resident size of any of them. Setting
TVX_COMPILE_LAUNCHER runs each compile through that program (a shared
machine's slot limiter); its waiting does not count.
"""

import argparse
import json
import os
import shlex
import subprocess
import sys
import tempfile
import time


def units(build_dir, prefixes):
    with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    source_root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    seen = set()
    for e in entries:
        path = os.path.normpath(os.path.join(e["directory"], e["file"]))
        rel = os.path.relpath(path, source_root)
        if rel in seen or (prefixes and not any(rel.startswith(p) for p in prefixes)):
            continue
        seen.add(rel)
        args = e["arguments"] if "arguments" in e else shlex.split(e["command"])
        yield rel, e["directory"], args


def scratch_command(args, out):
    """The compile with its object written to `out` and no launcher before it.
    The assembly goes through a pipe: with debug information it can take
    hundreds of megabytes of temporary files."""
    args = list(args)
    if "-o" in args:
        args[args.index("-o") + 1] = out
    else:
        args += ["-o", out]
    args.insert(1, "-pipe")
    # A launcher in the command line (ccache) would answer from its cache.
    while args and os.path.basename(args[0]) in ("ccache", "cc-slot"):
        args = args[1:]
    launcher = os.environ.get("TVX_COMPILE_LAUNCHER")
    return ([launcher] if launcher else []) + args


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("build_dir")
    ap.add_argument("--only", action="append", default=[])
    ap.add_argument("-j", type=int, default=os.cpu_count() or 4)
    ap.add_argument("--seconds", type=float, default=180.0)
    ap.add_argument("--megabytes", type=float, default=2048.0)
    ap.add_argument("--show", type=int, default=3, help="how many of the slowest units to list")
    opts = ap.parse_args()

    todo = list(units(opts.build_dir, opts.only))
    if not todo:
        print("check-compile-limits: no unit matches", file=sys.stderr)
        return 2
    env = dict(os.environ, CCACHE_DISABLE="1")
    results = []
    failed = []
    with tempfile.TemporaryDirectory(prefix="compile-limits-") as scratch:
        running = {}
        pending = list(enumerate(todo))
        while pending or running:
            while pending and len(running) < max(1, opts.j):
                n, (rel, directory, args) = pending.pop(0)
                out = os.path.join(scratch, f"{n}.o")
                log = open(os.path.join(scratch, f"{n}.log"), "w+b")
                proc = subprocess.Popen(scratch_command(args, out), cwd=directory, env=env,
                                        stdout=log, stderr=subprocess.STDOUT)
                running[proc.pid] = (rel, log, time.monotonic())
            pid, status, usage = os.wait4(-1, 0)
            if pid not in running:
                continue
            rel, log, start = running.pop(pid)
            wall = time.monotonic() - start
            cpu = usage.ru_utime + usage.ru_stime
            megabytes = usage.ru_maxrss / 1024.0  # kilobytes on Linux
            results.append((cpu, megabytes, wall, rel))
            code = os.waitstatus_to_exitcode(status)
            if code != 0:
                log.seek(0)
                sys.stdout.write(log.read().decode(errors="replace"))
                failed.append(f"{rel}: the compiler exited with {code}")
            elif cpu > opts.seconds or megabytes > opts.megabytes:
                failed.append(f"{rel}: {cpu:.0f} s, {megabytes:.0f} MB (limits {opts.seconds:.0f} s, "
                              f"{opts.megabytes:.0f} MB)")
            log.close()

    results.sort(reverse=True)
    print(f"check-compile-limits: {len(results)} units; the slowest (processor s, peak MB, wall s):")
    for cpu, megabytes, wall, rel in results[:opts.show]:
        print(f"  {rel}: {cpu:.1f} s, {megabytes:.0f} MB, {wall:.1f} s")
    heaviest = max(results, key=lambda r: r[1])
    print(f"  the largest: {heaviest[3]}, {heaviest[1]:.0f} MB")
    print(f"  all units: {sum(r[0] for r in results):.0f} processor s")
    for f in failed:
        print(f"check-compile-limits: past the limits: {f}", file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
