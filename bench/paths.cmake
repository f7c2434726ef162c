# Motion paths: sampling, timing and a drag step of a Catmull path, beside a
# plain Catmull-Rom sampling and QEasingCurve's TCB spline.
cvn_benchmark(paths ${CMAKE_CURRENT_LIST_DIR}/PathsBench.cpp DEPS cvn_bench_ratios cvn_functions Qt5::Core)
