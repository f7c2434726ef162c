#!/usr/bin/env python3
"""Print the slowest build steps of the last build from Ninja's log.

    tools/slowest_steps.py [build-dir] [--count N] [--all] [--kinds]

Reads <build-dir>/.ninja_log (default: build, or $CVN_BUILD_DIR). Each
output counts once, with the duration of its latest run; with --all the
steps of every build in the log are kept, not only those of the last one.
Compile steps are shown by their source file where the object name gives
it. A cold build (ccache off, `CCACHE_DISABLE=1`) shows where the time goes;
a warm one mostly shows ccache. With --kinds the step time is also summed
by kind of step (library, test, benchmark and fuzz sources, precompiled
headers, moc, links).
"""

import argparse
import os
import sys


def read_log(path):
    """The log's entries as (start_ms, end_ms, output), oldest first. A step
    with several outputs (moc's timestamp and sources) has a line for each;
    it counts once, under its first output."""
    entries = []
    with open(path, encoding="utf-8", errors="replace") as log:
        header = log.readline()
        if not header.startswith("# ninja log v"):
            raise ValueError(f"{path}: not a Ninja log")
        previous = None
        for line in log:
            fields = line.rstrip("\n").split("\t")
            if len(fields) < 4 or not fields[0].isdigit() or not fields[1].isdigit():
                continue
            step = (fields[0], fields[1], fields[4] if len(fields) > 4 else fields[3])
            if step == previous:
                continue
            previous = step
            entries.append((int(fields[0]), int(fields[1]), fields[3]))
    return entries


def last_build(entries):
    """The entries of the last build. Ninja writes a step when it ends and
    restarts its clock with every build, so an end time smaller than the one
    before opens a new build."""
    first = 0
    for i in range(1, len(entries)):
        if entries[i][1] < entries[i - 1][1]:
            first = i
    return entries[first:]


def latest_per_output(entries):
    latest = {}
    for start, end, output in entries:
        latest[output] = (end - start, start, end)
    return latest


def describe(output):
    """`Folder/CMakeFiles/target.dir/sub/File.cpp.o` reads as the source."""
    marker = ".dir/"
    if output.endswith("cmake_pch.hxx.gch") and marker in output:
        return output.split(marker)[0].rsplit("/", 1)[-1] + " (precompiled header)"
    if output.endswith(".o") and marker in output:
        head, source = output.split(marker, 1)
        folder = head.split("/CMakeFiles/")[0]
        return f"{folder}/{source[:-2]}" if folder and folder != head else source[:-2]
    return output


def kind(output):
    """The kind of step that made `output`, for the sums of --kinds."""
    name = output.rsplit("/", 1)[-1]
    if output.endswith(".gch"):
        return "precompiled headers"
    if "_autogen/" in output or name == "timestamp":
        return "moc"
    if output.endswith(".o"):
        if output.startswith("bench/"):
            return "benchmark sources"
        if output.startswith("fuzz/"):
            return "fuzz sources"
        if "_tests.dir/" in output or output.startswith("TestSupport/"):
            return "test sources"
        return "library sources"
    if output.endswith(".a"):
        return "archives"
    if output.endswith(".so") or "." not in name:
        return "links"
    return "other"


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build", nargs="?", default=os.environ.get("CVN_BUILD_DIR", "build"))
    parser.add_argument("--count", type=int, default=20)
    parser.add_argument("--all", action="store_true", help="every build in the log, not only the last")
    parser.add_argument("--kinds", action="store_true", help="also sum the step time by kind of step")
    args = parser.parse_args(argv)

    path = os.path.join(args.build, ".ninja_log")
    try:
        entries = read_log(path)
    except (OSError, ValueError) as error:
        print(error, file=sys.stderr)
        return 1
    if not args.all:
        entries = last_build(entries)
    steps = latest_per_output(entries)
    if not steps:
        print(f"{path}: no build steps", file=sys.stderr)
        return 1

    total = sum(duration for duration, _, _ in steps.values())
    span = max(end for _, _, end in steps.values()) - min(start for _, start, _ in steps.values())
    ranked = sorted(steps.items(), key=lambda item: item[1][0], reverse=True)[: args.count]
    print(f"{len(steps)} steps, {total / 1000:.1f} s of work in {span / 1000:.1f} s")
    print(f"slowest {len(ranked)}:")
    for output, (duration, _, _) in ranked:
        print(f"{duration / 1000:8.1f} s  {100.0 * duration / total:5.1f} %  {describe(output)}")
    if args.kinds:
        sums = {}
        for output, (duration, _, _) in steps.items():
            count, time = sums.get(kind(output), (0, 0))
            sums[kind(output)] = (count + 1, time + duration)
        print("by kind:")
        for name, (count, time) in sorted(sums.items(), key=lambda item: item[1][1], reverse=True):
            print(f"{time / 1000:8.1f} s  {100.0 * time / total:5.1f} %  {name} ({count} steps)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
