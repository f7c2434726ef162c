#!/bin/sh
# The bone-drag benchmark under Xvfb with Mesa's software renderer, so that
# the camera view draws on OpenGL (llvmpipe figures are CPU figures, to be
# compared only with each other).
#   bonedrag.sh BUILD_DIR [benchmark options]
set -e
build=${1:-build}
[ $# -gt 0 ] && shift
exec "$(dirname "$0")/../tools/with-xvfb.sh" -s "-screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1 \
  "$build/bench/bench_bonedrag" "$@"
