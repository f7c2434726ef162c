#!/bin/sh
# Instruction counts of the geometry benchmarks under callgrind: each
# benchmark runs a small fixed number of iterations, and the total count of
# executed instructions is printed per benchmark. Usage:
#   bench/callgrind_geometry.sh [build-dir]
set -eu
build=${1:-build}
prog="$build/bench/bench_geometry"
[ -x "$prog" ] || { echo "no $prog; build first" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for name in BM_SelfIntersections_5000_segments BM_PathPathIntersections_2000_segments \
            BM_Discretize_100000_segments; do
    CVN_BENCH_ITERATIONS=${CVN_BENCH_ITERATIONS:-2} valgrind --tool=callgrind \
        --callgrind-out-file="$out/$name.out" \
        "$prog" --benchmark_filter="^$name(/|\$)" >/dev/null 2>"$out/$name.log"
    total=$(sed -n 's/^summary: *//p; s/^totals: *//p' "$out/$name.out" | head -n 1)
    echo "$name: $total instructions"
done
