# The scene-planning keyframe operations of the menus and the timeline on a
# peg of 500 keys a channel, beside the same key edits made directly.
cvn_benchmark(sceneplanning ${CMAKE_CURRENT_LIST_DIR}/SceneplanningBench.cpp
  DEPS cvn_sceneplanning cvn_test_scene cvn_bench_ratios)

# The scene-planning tools on large scenes: a peg rotated in the camera view
# with its redraw, a bone pose on a 40-bone chain, a hover over a 1,000-point
# path and a copy and paste of 50 layers, each beside the same work without
# the tool.
cvn_benchmark(sceneplanning_tools ${CMAKE_CURRENT_LIST_DIR}/SceneplanningToolsBench.cpp
  DEPS cvn_views cvn_sceneplanning_tools cvn_test_sceneplanning cvn_test_tools cvn_test_scene cvn_dragdrop_drops
       cvn_bench_ratios)
