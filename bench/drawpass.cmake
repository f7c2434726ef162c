# 200 vector drawings drawn from their cached optimised canvas objects
# through the recording canvas, beside building the same 200 the first time.
cvn_benchmark(drawpass ${CMAKE_CURRENT_LIST_DIR}/DrawPassBench.cpp DEPS cvn_bench_ratios cvn_test_canvas cvn_compositing)
