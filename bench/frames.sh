#!/bin/sh
# The frame benchmarks under Xvfb with Mesa's software renderer, so that the
# OpenGL pair runs too, then the scene frame's peer: Synfig's command-line
# renderer renders the same 20 layers, written by bench_frames as a .sif
# file, with its null target over 48 frames (and over one, to tell its
# loading apart), one thread as ours, timed by hyperfine. The peer is
# installed here when missing, never by CI. Ours and the peer's per-frame
# times are printed side by side at the end.
#   frames.sh BUILD_DIR [benchmark options]
#   FRAMES_PEER_RUNS=N   hyperfine runs of each peer command (2 by default)
#   FRAMES_PEER=0        no peer
set -e
build=${1:-build}
[ $# -gt 0 ] && shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1 \
  "$build/bench/bench_frames" --benchmark_out="$work/ours.json" --benchmark_out_format=json "$@"
[ "${FRAMES_PEER:-1}" = 0 ] && exit 0

QT_QPA_PLATFORM=offscreen "$build/bench/bench_frames" --write-scene="$work" >/dev/null
if ! command -v synfig >/dev/null || ! command -v hyperfine >/dev/null; then
  if [ "$(id -u)" = 0 ]; then apt-get install -y synfig hyperfine; else sudo apt-get install -y synfig hyperfine; fi \
    || { echo "synfig or hyperfine cannot be installed here: no peer figure"; exit 0; }
fi
hyperfine --runs "${FRAMES_PEER_RUNS:-2}" --export-json "$work/peer.json" \
  -n "synfig 1 frame" "synfig -q -T 1 $work/scene.sif -t null --begin-time 0f --end-time 0f" \
  -n "synfig 48 frames" "synfig -q -T 1 $work/scene.sif -t null --begin-time 0f --end-time 47f"
python3 - "$work/ours.json" "$work/peer.json" <<'PY'
import json, sys
ours = [b for b in json.load(open(sys.argv[1]))["benchmarks"] if b["name"].split("/")[0] == "BM_Scene_Frame_20_Layers"]
peer = {r["command"]: r for r in json.load(open(sys.argv[2]))["results"]}
# Wall time and CPU time (user + system), in ms.
one = [peer["synfig 1 frame"]["mean"] * 1e3, (peer["synfig 1 frame"]["user"] + peer["synfig 1 frame"]["system"]) * 1e3]
run = [peer["synfig 48 frames"]["mean"] * 1e3,
       (peer["synfig 48 frames"]["user"] + peer["synfig 48 frames"]["system"]) * 1e3]
print("\nScene frame, 20 layers of 200 strokes and 40 regions at 1280 x 720, ms a frame:   wall      CPU")
if ours:
    unit = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[ours[0]["time_unit"]]
    print("  ours   BM_Scene_Frame_20_Layers                     %10.1f %10.1f"
          % (ours[0]["real_time"] * unit, ours[0]["cpu_time"] * unit))
print("  synfig 48 frames / 48 (with loading)                %10.1f %10.1f" % (run[0] / 48, run[1] / 48))
print("  synfig after the first ((48 frames - 1 frame) / 47) %10.1f %10.1f"
      % ((run[0] - one[0]) / 47, (run[1] - one[1]) / 47))
print("  synfig loading and the first frame                  %10.0f %10.0f" % (one[0], one[1]))
if ours and run[0] > one[0] and run[1] > one[1]:
    print("  ours / synfig after the first                       %10.2f %10.2f"
          % (ours[0]["real_time"] * unit / ((run[0] - one[0]) / 47), ours[0]["cpu_time"] * unit / ((run[1] - one[1]) / 47)))
PY
