#!/bin/sh
# The frame benchmarks under Xvfb with Mesa's software renderer, so that the
# OpenGL pair runs too: frames.sh BUILD_DIR [benchmark options]
build=${1:-build}
shift
exec xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1 \
  "$build/bench/bench_frames" "$@"
