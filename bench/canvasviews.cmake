# The canvas views beside their peers: a software paint of the drawing view
# with the field chart beside one empty compose pass; one drawing of 200
# strokes repainted beside QPainter paths; a brush stroke timed from each
# tablet move to the swap that shows it beside a QPainterPath widget
# repainting its dirty rectangle; tablet moves through the view's
# event filter beside a bare filter; the field chart redrawn from its
# retained objects beside QPainter lines (the long ones read from the
# picture, and every segment the grid feeds).
cvn_benchmark(canvasviews ${CMAKE_CURRENT_LIST_DIR}/CanvasViewsBench.cpp
  DEPS cvn_bench_ratios cvn_views cvn_drawingtools cvn_test_scene cvn_platform_bundle Qt5::Test)
target_compile_definitions(bench_canvasviews PRIVATE CVN_SOURCE_ROOT="${CVN_ROOT}")
