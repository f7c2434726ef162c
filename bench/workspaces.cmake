# Workspaces loaded, saved and applied, and a large style sheet expanded and
# applied, each beside Qt doing the bare work on the same data.
cvn_benchmark(workspaces ${CMAKE_CURRENT_LIST_DIR}/WorkspacesBench.cpp
  DEPS cvn_bench_ratios cvn_application cvn_windows Qt5::Widgets)
