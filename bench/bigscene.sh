#!/bin/sh
# The big-scene benchmarks under Xvfb with Mesa's software OpenGL.
#   bigscene.sh BUILD_DIR [benchmark options]
set -e
build=${1:-build}
[ $# -gt 0 ] && shift
exec xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1 \
  "$build/bench/bench_big_scene" "$@"
