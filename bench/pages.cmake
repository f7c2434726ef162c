# Box snapping beside a brute-force scan of the same lines; the page and cut
# benchmarks join it with the pages.
cvn_benchmark(pages ${CMAKE_CURRENT_LIST_DIR}/PagesBench.cpp DEPS cvn_drawing cvn_bench_ratios)
