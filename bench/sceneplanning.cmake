# The scene-planning keyframe operations of the menus and the timeline on a
# peg of 500 keys a channel, beside the same key edits made directly.
cvn_benchmark(sceneplanning ${CMAKE_CURRENT_LIST_DIR}/SceneplanningBench.cpp
  DEPS cvn_sceneplanning cvn_test_scene cvn_bench_ratios)
