#!/bin/sh
# The frame benchmarks under Xvfb with Mesa's software renderer, so that the
# OpenGL pair runs too, then the 20-layer scene frame beside the peer
# renderer (Synfig's command line, its null target over 48 frames, timed with
# hyperfine): frames.sh BUILD_DIR [benchmark options]
#   PEER=0          skip the peer renderer
#   PEER_THREADS=N  the peer's render threads (default 1, as ours)
#   PEER_RUNS=N     hyperfine runs of each peer command (default 2)
set -e
build=${1:-build}
[ $# -gt 0 ] && shift
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1 \
  "$build/bench/bench_frames" --benchmark_out="$out/ours.json" --benchmark_out_format=json "$@"

[ "${PEER:-1}" = 0 ] && exit 0

# The peer is installed here only, never by CI.
if ! command -v synfig >/dev/null || ! command -v hyperfine >/dev/null; then
  sudo -n apt-get install -y synfig hyperfine || apt-get install -y synfig hyperfine
fi

# The same 20 layers as the peer's file.
QT_QPA_PLATFORM=offscreen "$build/bench/bench_frames" --sif="$out/scene.sif" >/dev/null
threads=${PEER_THREADS:-1}
# One frame measures loading the file; 48 frames add 47 renders.
hyperfine --runs "${PEER_RUNS:-2}" --export-json "$out/peer.json" \
  -n "peer, 1 frame" "synfig '$out/scene.sif' -t null -T $threads -q --time 0" \
  -n "peer, 48 frames" "synfig '$out/scene.sif' -t null -T $threads -q"

python3 - "$out/ours.json" "$out/peer.json" "$threads" <<'PY'
import json, sys
ours = json.load(open(sys.argv[1]))
peer = {r["command"]: r["mean"] for r in json.load(open(sys.argv[2]))["results"]}
frame = [b for b in ours["benchmarks"] if b["name"] == "BM_SceneFrame"]
scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
one, all48 = peer["peer, 1 frame"] * 1e3, peer["peer, 48 frames"] * 1e3
rendered = (all48 - one) / 47
print("\nScene frame, 20 layers of 200 strokes and 40 regions, 1280 x 720, per frame:")
if frame:
    ms = frame[0]["real_time"] * scale[frame[0]["time_unit"]]
    print(f"  ours  VS_FrameRenderer::Render, export switches      {ms:10.1f} ms")
print(f"  peer  synfig null target, {sys.argv[3]} thread(s), 48 frames    {all48 / 48:10.1f} ms (with loading)")
print(f"  peer  the same, loading taken off ((48 - 1) / 47)    {rendered:10.1f} ms")
if frame and rendered > 0:
    print(f"  ours / peer (loading taken off) = {ms / rendered:.2f}")
PY
