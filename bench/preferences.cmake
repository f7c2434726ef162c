# The preference store at quit and at start-up, beside QSettings (Qt's own,
# nothing extra to install) writing and reading the same keys.
cvn_benchmark(preferences ${CMAKE_CURRENT_LIST_DIR}/PreferencesBench.cpp
  DEPS cvn_bench_ratios cvn_application cvn_platform_credentials cvn_platform_preferences Qt5::Widgets)
target_compile_definitions(bench_preferences PRIVATE CVN_BENCH_DISK_DIR="${CMAKE_BINARY_DIR}")
