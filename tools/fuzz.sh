#!/usr/bin/env bash
# Builds one libFuzzer harness of fuzz/ with clang and runs it for a while.
#   tools/fuzz.sh <name> [seconds] [libFuzzer options...]
#   tools/fuzz.sh list
# The build goes to build-fuzz/ (or $CVN_FUZZ_BUILD_DIR). New inputs collect
# in build-fuzz/corpus/<name>/ (the seeds of fuzz/<name>/seeds are read
# too, never written); a crash is saved as build-fuzz/crashes/<name>/crash-*.
# Fix the fault, then copy the input to fuzz/<name>/crashes/ so that every
# build replays it.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${CVN_FUZZ_BUILD_DIR:-$root/build-fuzz}
name=${1:-}
if [ -z "$name" ] || [ "$name" = list ]; then
  ls "$root/fuzz" | while read -r d; do [ -d "$root/fuzz/$d/seeds" ] && echo "$d"; done
  exit 0
fi
shift
seconds=${1:-60}
[ $# -gt 0 ] && shift
if [ ! -d "$root/fuzz/$name/seeds" ]; then
  echo "no harness fuzz/$name (tools/fuzz.sh list)" >&2
  exit 2
fi
if ! command -v clang++ >/dev/null; then
  echo "fuzzing needs clang (Debian: apt-get install clang)" >&2
  exit 2
fi
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCVN_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
fi
cmake --build "$build" --target "fuzz_$name" -- -j"${CVN_FUZZ_JOBS:-4}"
mkdir -p "$build/corpus/$name" "$build/crashes/$name"
cd "$build"
# Full stacks for leaks, so that the fuzzers' list of third-party leaks
# (fuzz/FuzzLeaks.cpp) sees frames inside Qt.
export ASAN_OPTIONS="fast_unwind_on_malloc=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
QT_QPA_PLATFORM=offscreen exec "./fuzz/fuzz_$name" -max_total_time="$seconds" \
  -artifact_prefix="$build/crashes/$name/" "$@" "$build/corpus/$name" "$root/fuzz/$name/seeds"
