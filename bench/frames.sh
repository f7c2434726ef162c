#!/bin/sh
# The frame benchmarks under Xvfb with Mesa's software renderer (started
# here, so that the OpenGL ones run too), then the scene frames' peer:
# Synfig's command-line renderer renders the same animated layers, written
# by bench_frames as .sif files (the 20-layer scene and the sparse one of a
# region and a stroke a layer), with its null target over 48 frames, one
# thread as ours. The peer's time a frame is its own render time (loading
# left out) over the frames; its CPU time is the process's, from when its
# render starts to when it reports the time. The peer is installed here
# when missing, never by CI. Ours and the peer's times are printed side by
# side at the end; with --benchmark_repetitions ours are the medians.
#   frames.sh BUILD_DIR [benchmark options]
#   FRAMES_PEER_RUNS=N     peer runs of each scene (1 by default; the median is taken)
#   FRAMES_PEER_FRAMES=N   frames the peer renders (48 by default)
#   FRAMES_PEER=0          no peer
set -e
build=${1:-build}
[ $# -gt 0 ] && shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$(dirname "$0")/../tools/with-xvfb.sh" -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1 \
  "$build/bench/bench_frames" --benchmark_out="$work/ours.json" --benchmark_out_format=json "$@"
[ "${FRAMES_PEER:-1}" = 0 ] && exit 0

QT_QPA_PLATFORM=offscreen "$build/bench/bench_frames" --write-scene="$work" >/dev/null
if ! command -v synfig >/dev/null; then
  if [ "$(id -u)" = 0 ]; then apt-get install -y synfig; else sudo apt-get install -y synfig; fi \
    || { echo "synfig cannot be installed here: no peer figure"; exit 0; }
fi
python3 - "$work" "${FRAMES_PEER_RUNS:-1}" "${FRAMES_PEER_FRAMES:-48}" <<'PY'
import json, os, re, statistics, subprocess, sys

work, runs, frames = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
tick = os.sysconf("SC_CLK_TCK")

def cpu_of(pid):
    # utime and stime, the 14th and 15th fields.
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / tick

def peer(sif):
    """(wall, CPU) seconds a frame of the peer's render, loading left out."""
    cmd = ["synfig", "-b", "-T", "1", sif, "-t", "null", "--begin-time", "0f",
           "--end-time", "%df" % (frames - 1)]
    p = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    started = ended = rendered = None
    for line in p.stdout:
        # The canvas's geometry is logged once loaded, as the render starts.
        if started is None and "tl:" in line:
            started = cpu_of(p.pid)
        m = re.search(r"Rendered in ([0-9.eE+-]+) seconds", line)
        if m:
            rendered = float(m.group(1))
            ended = cpu_of(p.pid)
    p.wait()
    if rendered is None or started is None or ended is None:
        return None
    return rendered / frames, (ended - started) / frames

ours = {}
for b in json.load(open(os.path.join(work, "ours.json")))["benchmarks"]:
    name = b.get("run_name", b["name"]).split("/")[0]
    unit = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    kind = b.get("aggregate_name")
    if kind in (None, "median") and (kind == "median" or name not in ours):
        ours[name] = (b["real_time"] * unit, b["cpu_time"] * unit)

print("\nScene frames at 1280 x 720, animated over %d frames, ms a frame:      wall      CPU" % frames)
for sif, name, title in (("scene.sif", "BM_Scene_Frame_20_Layers", "20 layers of 200 strokes and 40 regions"),
                         ("sparse.sif", "BM_Scene_Frame_20_Sparse_Layers", "20 layers of a region and a stroke")):
    results = [r for r in (peer(os.path.join(work, sif)) for _ in range(runs)) if r]
    print("  " + title)
    if name in ours:
        print("    ours   %-40s %9.1f %9.1f" % (name, ours[name][0], ours[name][1]))
    if not results:
        print("    synfig: no render time reported")
        continue
    wall = statistics.median(r[0] for r in results) * 1e3
    cpu = statistics.median(r[1] for r in results) * 1e3
    print("    synfig render time / frames                     %9.1f %9.1f" % (wall, cpu))
    if name in ours and wall > 0 and cpu > 0:
        print("    ours / synfig                                   %9.2f %9.2f" % (ours[name][0] / wall, ours[name][1] / cpu))
PY
