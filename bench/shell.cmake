# The application shell: the action file read by its loader beside a bare
# DOM parse of the same bytes; one menu-bar build beside the same menus made
# by hand; one key press through the accelerator filter beside a QShortcut.
cvn_benchmark(shell ${CMAKE_CURRENT_LIST_DIR}/ShellBench.cpp DEPS cvn_bench_ratios cvn_application Qt5::Test Qt5::Xml)
target_compile_definitions(bench_shell PRIVATE CVN_SOURCE_ROOT="${CVN_ROOT}")
