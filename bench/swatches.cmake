# Colour swatches of the colour list and picker beside QPainter filling the
# same rectangles with Qt's own gradients over a checkerboard brush.
cvn_benchmark(swatches ${CMAKE_CURRENT_LIST_DIR}/SwatchesBench.cpp DEPS cvn_bench_ratios cvn_colorpanels cvn_color)
target_compile_definitions(bench_swatches PRIVATE CVN_SOURCE_ROOT="${CVN_ROOT}")
