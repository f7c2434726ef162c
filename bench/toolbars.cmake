# Tool bars: one idle validation of the tool-bar items, palette buttons and
# tool-group buttons beside the bare validateAction calls of their actions;
# the first and the cached icon reference of 100 icon names.
cvn_benchmark(toolbars ${CMAKE_CURRENT_LIST_DIR}/ToolBarsBench.cpp
  DEPS cvn_bench_ratios cvn_widgets cvn_platform_bundle Qt5::Widgets)
