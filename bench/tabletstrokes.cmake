# The companion apps' stroke tessellation beside QPainterPathStroker on the
# same polylines, and the off-screen renderer beside QPainter filling the
# same strips into a QImage (run it under Xvfb: without a display there is
# no OpenGL context and only the peer runs).
cvn_benchmark(tabletstrokes ${CMAKE_CURRENT_LIST_DIR}/TabletStrokesBench.cpp
  DEPS cvn_tabletprojects_archive cvn_bench_ratios)
