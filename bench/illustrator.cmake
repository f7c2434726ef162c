# The Illustrator reader's header searches beside memmem over the mapped
# file, and its scan and parse of a page beside Ghostscript's bbox device.
cvn_benchmark(illustrator ${CMAKE_CURRENT_LIST_DIR}/IllustratorBench.cpp DEPS cvn_import cvn_bench_ratios)
