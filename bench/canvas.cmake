# Recording and replaying canvas objects beside memcpy of the same vertex and
# colour bytes, recolouring, and canvas-object manager lookups beside
# std::map::find on the same keys.
cvn_benchmark(canvas ${CMAKE_CURRENT_LIST_DIR}/CanvasBench.cpp DEPS cvn_bench_ratios cvn_test_canvas cvn_canvas)
