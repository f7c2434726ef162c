# Cell walks, peg matrices and dropped keys of the scene model, each beside
# a plain peer on the same data.
cvn_benchmark(keyframes ${CMAKE_CURRENT_LIST_DIR}/KeyframesBench.cpp DEPS cvn_bench_ratios cvn_scene)
