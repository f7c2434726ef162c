# A software paint of the drawing view with the field chart, beside one empty
# compose pass of the software renderer over a picture of the same size.
cvn_benchmark(canvasviews ${CMAKE_CURRENT_LIST_DIR}/CanvasViewsBench.cpp DEPS cvn_bench_ratios cvn_views)
