# The storyline window and the layer manager: rebuilding and painting the
# timeline of 200 scenes beside QPainter filling and outlining the same 400
# boxes, the scene list of 200 scenes and the layer list of 100 layers each
# beside a plain QListWidget of the same names, and what a user feels: one
# zoom-slider step and one ruler scrub step on 200 scenes.
cvn_benchmark(storylinewindow ${CMAKE_CURRENT_LIST_DIR}/StorylineWindowBench.cpp
  DEPS cvn_bench_ratios cvn_projectdialogs_storyline cvn_projectdialogs_layers cvn_commands
       cvn_platform_bundle cvn_platform_preferences cvn_test_scene cvn_test_utilities Qt5::Widgets)
target_compile_definitions(bench_storylinewindow PRIVATE CVN_SOURCE_ROOT="${CVN_ROOT}")
