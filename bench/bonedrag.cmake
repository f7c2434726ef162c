# A bone dragged over a 5,000-stroke drawing in the camera view, per mouse
# move with the redraw, beside redrawing the same view with the drawing
# unbent (bonedrag.sh runs it on OpenGL under Xvfb).
cvn_benchmark(bonedrag ${CMAKE_CURRENT_LIST_DIR}/BoneDragBench.cpp
  DEPS cvn_views cvn_sceneplanning_tools cvn_test_sceneplanning cvn_test_tools cvn_test_scene cvn_import cvn_bench_ratios)
target_compile_definitions(bench_bonedrag PRIVATE CVN_SOURCE_ROOT="${CVN_ROOT}")
