#!/usr/bin/env python3
"""Checks that the fuzz build's sources still compile with clang, without warnings.

The fuzzing build (tools/fuzz.sh) is the one build made with clang, and
nothing else builds it, so code that only GCC accepts would break it
unnoticed. This runs `clang++ -fsyntax-only` over what the fuzz harnesses
compile and link (their sources and every project library they pull), with
the flags of the normal build read from its compile_commands.json. The
headers of every other library of the program are parsed too, one unit a
library, so that a warning clang gives there (a missing `override`, a
hidden overload, a class declared as a struct) fails as well.

To stay cheap, the batches (unity files) of one library are parsed as one
translation unit: their sources are written to be batched together, and the
standard and Qt headers, most of the cost, are then parsed once per library.
Generated moc files are left out.

    tools/clang_syntax_check.py BUILD_DIR [--jobs N] [--bench]

With --bench the benchmark programs are checked instead (bench/, which the
whole fuzz tree builds too), and only errors fail; tools/fuzz.sh check runs
that part.

Exits 77 (CTest's skip) with a message when clang++ is not installed.
"""

import argparse
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor

SKIP = 77
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def harness_closure(targets):
    """The fuzz replay programs and every project target they link, transitively."""
    by_name = {t["name"]: t for t in targets}
    todo = [n for n in by_name if n.startswith("fuzz_") and n.endswith("_replay")]
    seen = set()
    while todo:
        name = todo.pop()
        if name in seen or name not in by_name:
            continue
        seen.add(name)
        todo.extend(link for link in by_name[name]["links"] if link in by_name)
    return seen


def bench_programs(targets):
    """The benchmark programs (they link the project's libraries, checked apart)."""
    return {t["name"] for t in targets if t["name"].startswith("bench_")}


def target_of(entry):
    match = re.search(r"CMakeFiles/([^/]+)\.dir/", entry.get("output", "") or entry["command"])
    return match.group(1) if match else None


def clang_flags(command):
    """The compile command's options for clang -fsyntax-only, without compiler, source and output."""
    args = shlex.split(command)[1:]
    out = []
    i = 0
    while i < len(args):
        a = args[i]
        if a in ("-o", "-c"):
            i += 2 if a == "-o" else 1
            continue
        if a == "-include" and i + 1 < len(args) and args[i + 1].endswith("cmake_pch.hxx"):
            # GCC's precompiled header cannot serve clang: include its source.
            out += ["-include", os.path.join(ROOT, "cmake", "CvnPrecompiled.h")]
            i += 2
            continue
        if a == "-Winvalid-pch":
            i += 1
            continue
        out.append(a)
        i += 1
    return out


def units(build, compile_commands, wanted):
    """[(name, flags, source, batches)]: one merged unit per library's batches, the other sources alone."""
    batches = {}
    singles = []
    for e in compile_commands:
        target = target_of(e)
        path = e["file"]
        if target not in wanted or path.endswith((".c", "cmake_pch.hxx.cxx", "mocs_compilation.cpp")):
            continue
        flags = [a for a in clang_flags(e["command"]) if a != path]
        if "/Unity/" in path:
            batches.setdefault(target, (flags, []))[1].append(path)
        else:
            singles.append((target + ":" + os.path.basename(path), flags, path, []))
    merged_dir = os.path.join(build, "clang-syntax-check")
    os.makedirs(merged_dir, exist_ok=True)
    result = []
    for target, (flags, paths) in sorted(batches.items()):
        merged = os.path.join(merged_dir, target + ".cpp")
        text = "".join('#include "%s"\n' % p for p in sorted(paths))
        if not os.path.exists(merged) or open(merged).read() != text:
            with open(merged, "w") as f:
                f.write(text)
        result.append((target, flags, merged, sorted(paths)))
    return result + sorted(singles)


# Options whose value is the next argument.
PAIRED = ("-isystem", "-include", "-I", "-D", "-U", "-iquote", "-idirafter", "-Xclang", "-x")


def header_units(build, compile_commands, targets, wanted):
    """[(name, flags, source, [])]: one unit that includes the headers of every
    library outside the harnesses' closure, with the union of those libraries'
    flags (their include folders and Qt modules), so Qt's headers are parsed once."""
    flags_of = {}
    for e in compile_commands:
        target = target_of(e)
        if target and target not in flags_of and e["file"].endswith((".cpp", ".cxx")):
            flags_of[target] = [a for a in clang_flags(e["command"]) if a != e["file"]]
    flags, headers = [], []
    for t in sorted(targets, key=lambda t: t["name"]):
        name = t["name"]
        if name in wanted or name not in flags_of or name.startswith(("cvn_test_", "fuzz_", "bench_")) \
                or name.endswith("_tests"):
            continue
        own = sorted(h for h in t["sources"] if h.endswith(".h") and "/tests/" not in h)
        if not own:
            continue
        headers += own
        args = flags_of[name]
        i = 0
        while i < len(args):
            group = args[i:i + 2] if args[i] in PAIRED and i + 1 < len(args) else args[i:i + 1]
            i += len(group)
            if not any(flags[j:j + len(group)] == group for j in range(len(flags))):
                flags += group
    if not headers:
        return []
    merged_dir = os.path.join(build, "clang-syntax-check")
    os.makedirs(merged_dir, exist_ok=True)
    unit = os.path.join(merged_dir, "library-headers.cpp")
    text = "".join('#include "%s"\n' % h for h in headers)
    if not os.path.exists(unit) or open(unit).read() != text:
        with open(unit, "w") as f:
            f.write(text)
    return [("the other libraries' headers", flags, unit, [])]


def compile_one(clang, flags, source):
    start = time.monotonic()
    proc = subprocess.run([clang, "-fsyntax-only", *flags, source],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return proc.returncode, proc.stdout, time.monotonic() - start


def project_warnings(output, build):
    """The warnings clang gives in the project's own sources (not in generated
    files of the build folder, nor in system headers)."""
    root = ROOT + os.sep
    found = []
    for line in output.splitlines():
        match = re.match(r"(.+?):\d+:\d+: warning: ", line)
        if match:
            path = os.path.abspath(match.group(1))
            if path.startswith(root) and not path.startswith(build + os.sep):
                found.append(line)
    return found


def check(clang, build, unit, warnings_fail=True):
    """(name, failed, report). When a library's batches fail only together, a
    file-local name is defined twice in its folder: that is reported, and fails
    only if a batch fails alone too (the normal build batches differently).
    A warning in the project's sources fails too: the code stays clang-clean."""
    name, flags, source, batches = unit
    rc, output, seconds = compile_one(clang, flags, source)
    if rc == 0:
        warnings = project_warnings(output, build)
        if warnings:
            return name, warnings_fail, "---- %s: clang++ warns\n%s" % (name, "\n".join(sorted(set(warnings))))
        return name, False, ""
    if not batches:
        return name, True, "---- %s: clang++ fails (%.1f s)\n%s" % (name, seconds, output)
    failing = []
    for batch in batches:
        brc, boutput, _ = compile_one(clang, flags, batch)
        if brc != 0:
            failing.append("---- %s: clang++ fails\n%s" % (batch, boutput))
    if failing:
        return name, True, "\n".join(failing)
    return name, False, ("---- note: %s: each batch compiles, but not all together: a file-local name is "
                         "defined in two files of the folder (see cmake/CvnHelpers.cmake)\n%s"
                         % (name, "\n".join(l for l in output.splitlines() if "error:" in l)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--bench", action="store_true", help="check the benchmark programs instead")
    args = parser.parse_args()

    clang = os.environ.get("CVN_CLANGXX") or shutil.which("clang++")
    if not clang:
        print("clang++ not found (Debian: apt-get install clang): "
              "the clang check of the fuzz build's sources is skipped")
        return SKIP
    build = os.path.abspath(args.build)
    with open(os.path.join(build, "compile_commands.json")) as f:
        compile_commands = json.load(f)
    with open(os.path.join(build, "cvn_targets.json")) as f:
        targets = json.load(f)["targets"]
    wanted = bench_programs(targets) if args.bench else harness_closure(targets)
    todo = units(build, compile_commands, wanted)
    if not todo:
        print("no %s sources in %s/compile_commands.json" % ("benchmark" if args.bench else "fuzz harness", build))
        return 1
    if not args.bench:
        todo += header_units(build, compile_commands, targets, wanted)

    failed = []
    start = time.monotonic()
    with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        # The benchmarks only have to build: their warnings are told, not failed.
        for name, bad, report in pool.map(lambda u: check(clang, build, u, not args.bench), todo):
            if bad:
                failed.append(name)
            if report:
                print(report, flush=True)
    print("%d of %d units compile cleanly with %s (%.0f s)"
          % (len(todo) - len(failed), len(todo), clang, time.monotonic() - start))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
