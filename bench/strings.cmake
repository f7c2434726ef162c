cvn_benchmark(strings ${CMAKE_CURRENT_LIST_DIR}/StringsBench.cpp DEPS cvn_bench_ratios cvn_utilities)
