#!/bin/sh
# The frame benchmarks under Xvfb with Mesa's software renderer, so that the
# OpenGL pair runs too, then the scene frame's peer: Synfig's command-line
# renderer renders the same 20 layers, written by bench_frames as a .sif
# file, with its null target over 48 frames (and over one, to tell its
# loading apart), one thread as ours, timed by hyperfine. The peer is
# installed here when missing, never by CI.
#   frames.sh BUILD_DIR [benchmark options]      FRAMES_PEER_RUNS=3 by default
set -e
build=${1:-build}
[ $# -gt 0 ] && shift
xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1 \
  "$build/bench/bench_frames" "$@"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
QT_QPA_PLATFORM=offscreen "$build/bench/bench_frames" --write-scene="$work" >/dev/null
if ! command -v synfig >/dev/null || ! command -v hyperfine >/dev/null; then
  if [ "$(id -u)" = 0 ]; then apt-get install -y synfig hyperfine; else sudo apt-get install -y synfig hyperfine; fi \
    || { echo "synfig or hyperfine cannot be installed here: no peer figure"; exit 0; }
fi
hyperfine --runs "${FRAMES_PEER_RUNS:-3}" --export-json "$work/peer.json" \
  -n "synfig 1 frame" "synfig -q -T 1 $work/scene.sif -t null --begin-time 0f --end-time 0f" \
  -n "synfig 48 frames" "synfig -q -T 1 $work/scene.sif -t null --begin-time 0f --end-time 47f"
python3 - "$work/peer.json" <<'PY'
import json, sys
mean = {r["command"]: r["mean"] for r in json.load(open(sys.argv[1]))["results"]}
one, run = mean["synfig 1 frame"], mean["synfig 48 frames"]
print("Synfig scene frame: %.1f ms a frame over 48 frames, %.1f ms a frame after the first "
      "(loading and the first frame: %.0f ms); compare BM_Scene_Frame_20_Layers"
      % (run / 48 * 1e3, (run - one) / 47 * 1e3, one * 1e3))
PY
