# Command routing: one idle refresh of 1,000 actions along a deep focus
# chain, beside direct update-slot calls and a bare slot walk; and the cost
# of the two application-wide event filters.
cvn_benchmark(routing ${CMAKE_CURRENT_LIST_DIR}/RoutingBench.cpp DEPS cvn_bench_ratios cvn_windows_commands Qt5::Widgets)
