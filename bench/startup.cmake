# Start-up to the first expose of the main window, in child processes of the
# benchmark, beside a bare QApplication with a shown QMainWindow.
cvn_benchmark(startup ${CMAKE_CURRENT_LIST_DIR}/StartupBench.cpp DEPS cvn_bench_ratios cvn_application)
target_compile_definitions(bench_startup PRIVATE CVN_SOURCE_ROOT="${CVN_ROOT}")
