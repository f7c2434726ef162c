# Material in and out beside its peers: a timeline drag of 1,000 sound
# clips (the shift command and its undo) beside shifting the clip list, and
# Duplicate Frames over 200 frames of 10 elements beside copying each drawing.
cvn_benchmark(material ${CMAKE_CURRENT_LIST_DIR}/MaterialBench.cpp
  DEPS cvn_commands cvn_dragdrop_drops cvn_test_scene cvn_platform_audio cvn_bench_ratios)
