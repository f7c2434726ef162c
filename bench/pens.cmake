# The Pen panel's list rows beside a QListWidget's default delegate, and one
# slider drag through the pen commands beside plain pen copies with the same
# notifications.
cvn_benchmark(pens ${CMAKE_CURRENT_LIST_DIR}/PensBench.cpp DEPS cvn_bench_ratios cvn_penstyleeditor cvn_platform_bundle)
target_compile_definitions(bench_pens PRIVATE CVN_SOURCE_ROOT="${CVN_ROOT}")
