# The colour panel's list of a 1,000-colour palette beside a QListWidget of
# the same swatch icons, and its tint preview beside the bare tint.
cvn_benchmark(colorpanel ${CMAKE_CURRENT_LIST_DIR}/ColorPanelBench.cpp DEPS cvn_bench_ratios cvn_colorpanels cvn_scene cvn_color)
target_compile_definitions(bench_colorpanel PRIVATE CVN_SOURCE_ROOT="${CVN_ROOT}")
