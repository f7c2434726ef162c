# The colour-transform panel following a frame change beside setting its
# eight edits and eight sliders directly.
cvn_benchmark(effectpanels ${CMAKE_CURRENT_LIST_DIR}/EffectPanelsBench.cpp
  DEPS cvn_bench_ratios cvn_effectpanels cvn_platform_bundle cvn_platform_preferences cvn_test_scene
       cvn_test_utilities cvn_test_persistence Qt5::Widgets)
target_compile_definitions(bench_effectpanels PRIVATE CVN_SOURCE_ROOT="${CVN_ROOT}")
