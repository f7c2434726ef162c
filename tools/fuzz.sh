#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ with clang and runs them for a while.
#   tools/fuzz.sh <name> [seconds] [libFuzzer options...]   one harness
#   tools/fuzz.sh all [seconds] [jobs]                      every harness, in parallel
#   tools/fuzz.sh build                                     the whole fuzz tree, nothing run
#   tools/fuzz.sh check [normal build]                      what CI checks of the fuzz tree
#   tools/fuzz.sh list
# The build goes to build-fuzz/ (or $CVN_FUZZ_BUILD_DIR). New inputs collect
# in build-fuzz/corpus/<name>/ (the seeds of fuzz/<name>/seeds are read
# too, never written); a finding is saved as build-fuzz/crashes/<name>/
# crash-* (or leak-, timeout-, oom-). Fix the fault, then copy the input to
# fuzz/<name>/crashes/ so that every build replays it.
#
# "all" runs each harness in fork mode, so that a run goes on after a
# finding, several at a time (jobs: $CVN_FUZZ_PARALLEL, else half the
# cores), each with its log in build-fuzz/logs/<name>.log, and ends with a
# summary of what each harness found. It exits 1 when anything was found.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${CVN_FUZZ_BUILD_DIR:-$root/build-fuzz}
name=${1:-}

harnesses() {
  ls "$root/fuzz" | while read -r d; do [ -d "$root/fuzz/$d/seeds" ] && echo "$d"; done
}

if [ -z "$name" ] || [ "$name" = list ]; then
  harnesses
  exit 0
fi
shift
if ! command -v clang++ >/dev/null; then
  echo "fuzzing needs clang (Debian: apt-get install clang)" >&2
  exit 2
fi
configure() {
  if [ ! -f "$build/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCVN_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
  fi
}
jobs=${CVN_FUZZ_JOBS:-4}
# Full stacks for leaks, so that the fuzzers' list of third-party leaks
# (fuzz/FuzzLeaks.cpp) sees frames inside Qt.
export ASAN_OPTIONS="fast_unwind_on_malloc=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export QT_QPA_PLATFORM=offscreen

# The fuzzers run in an account of their own, as the tests do: what a
# harness writes (caches, settings, runtime files) never reaches the home of
# whoever runs them, and goes when the run ends. (Only once built: the
# compiler cache is the user's.)
own_account() {
  account=$(mktemp -d "${TMPDIR:-/tmp}/cvn-fuzz-XXXXXX")
  trap 'chmod -R u+rwx "$account" 2>/dev/null; rm -rf "$account"' EXIT
  export HOME=$account/home TMPDIR=$account/tmp XDG_RUNTIME_DIR=$account/runtime
  export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share \
    XDG_STATE_HOME=$HOME/.local/state XDG_CONFIG_DIRS=/etc/xdg XDG_DATA_DIRS=/usr/local/share:/usr/share
  unset DBUS_SESSION_BUS_ADDRESS
  mkdir -p -m 700 "$HOME" "$TMPDIR" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" \
    "$XDG_STATE_HOME"
}

if [ "$name" = build ]; then
  configure
  exec cmake --build "$build" -- -j"$jobs"
fi

# The parts of the fuzz tree that no other check sees, cheaply: it
# configures, its two plug-ins link against the sanitizers' runtime, and
# the benchmark programs compile with clang (the harnesses and every
# library they link are the test clang_syntax's).
if [ "$name" = check ]; then
  normal=${1:-${CVN_BUILD_DIR:-$root/build}}
  configure
  cmake --build "$build" --target cvn_platform_pdf capturel -- -j"$(nproc)"
  exec python3 "$root/tools/clang_syntax_check.py" "$normal" --bench --jobs "$(nproc)"
fi

if [ "$name" = all ]; then
  seconds=${1:-60}
  parallel=${2:-${CVN_FUZZ_PARALLEL:-$(( ($(nproc) + 1) / 2 ))}}
  configure
  mapfile -t names < <(harnesses)
  targets=()
  for n in "${names[@]}"; do targets+=("fuzz_$n"); done
  cmake --build "$build" --target "${targets[@]}" -- -j"$jobs"
  mkdir -p "$build/logs"
  declare -A before
  for n in "${names[@]}"; do
    mkdir -p "$build/corpus/$n" "$build/crashes/$n"
    before[$n]=$(ls "$build/crashes/$n" | wc -l)
  done
  run() {
    local n=$1
    (cd "$build" && "./fuzz/fuzz_$n" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
      -max_total_time="$seconds" -artifact_prefix="$build/crashes/$n/" \
      "$build/corpus/$n" "$root/fuzz/$n/seeds" >"$build/logs/$n.log" 2>&1) || true
  }
  own_account
  echo "fuzzing ${#names[@]} harnesses for $seconds s each, $parallel at a time"
  running=0
  for n in "${names[@]}"; do
    if [ "$running" -ge "$parallel" ]; then
      wait -n || true
      running=$((running - 1))
    fi
    run "$n" &
    running=$((running + 1))
  done
  wait || true
  found=0
  printf '\n%-28s %8s %10s  %s\n' harness corpus findings "new inputs"
  for n in "${names[@]}"; do
    new=$(( $(ls "$build/crashes/$n" | wc -l) - before[$n] ))
    fresh=()
    [ "$new" -gt 0 ] && mapfile -t fresh < <(ls -t "$build/crashes/$n" | head -n "$new")
    corpus=$(ls "$build/corpus/$n" | wc -l)
    printf '%-28s %8s %10s  %s\n' "$n" "$corpus" "${#fresh[@]}" "${fresh[*]:-}"
    found=$((found + ${#fresh[@]}))
  done
  echo
  if [ "$found" -gt 0 ]; then
    echo "$found finding(s) under $build/crashes; each log in $build/logs"
    exit 1
  fi
  echo "nothing found; each log in $build/logs"
  exit 0
fi

seconds=${1:-60}
[ $# -gt 0 ] && shift
if [ ! -d "$root/fuzz/$name/seeds" ]; then
  echo "no harness fuzz/$name (tools/fuzz.sh list)" >&2
  exit 2
fi
configure
cmake --build "$build" --target "fuzz_$name" -- -j"$jobs"
mkdir -p "$build/corpus/$name" "$build/crashes/$name"
cd "$build"
own_account
"./fuzz/fuzz_$name" -max_total_time="$seconds" \
  -artifact_prefix="$build/crashes/$name/" "$@" "$build/corpus/$name" "$root/fuzz/$name/seeds"
