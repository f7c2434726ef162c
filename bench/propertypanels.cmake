# The Properties panel: building it with its thirteen forms beside QUiLoader
# loading the same files, and a selection switch between a peg, the camera
# and a motion-path point beside a QStackedWidget page change with the same
# field texts.
cvn_benchmark(propertypanels ${CMAKE_CURRENT_LIST_DIR}/PropertyPanelsBench.cpp
  DEPS cvn_bench_ratios cvn_propertytabs cvn_effectpanels cvn_soundeditor cvn_projectdialogs_storyline
       cvn_platform_bundle cvn_platform_preferences cvn_test_scene cvn_test_utilities Qt5::UiTools Qt5::Widgets)
target_compile_definitions(bench_propertypanels PRIVATE CVN_SOURCE_ROOT="${CVN_ROOT}")
