# The start page: the presets file and the tutorials list read beside
# QDomDocument::setContent of the same bytes, and the page built and
# painted beside plain QUiLoader building and painting the same form.
cvn_benchmark(start_page ${CMAKE_CURRENT_LIST_DIR}/StartPageBench.cpp
  DEPS cvn_bench_ratios cvn_projectdialogs_wizard cvn_application_recentfiles cvn_platform_bundle
       cvn_platform_preferences cvn_test_utilities Qt5::UiTools Qt5::Widgets Qt5::Xml)
target_compile_definitions(bench_start_page PRIVATE CVN_SOURCE_ROOT="${CVN_ROOT}")
