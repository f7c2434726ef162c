cvn_benchmark(texts ${CMAKE_CURRENT_LIST_DIR}/TextsBench.cpp DEPS cvn_bench_ratios cvn_utilities cvn_drawing)
