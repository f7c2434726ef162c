# A pegged drawing dragged by its peg in the camera view under a Blur, per
# mouse move with the redraw, beside the same drag with the Blur hidden.
cvn_benchmark(effectdrag ${CMAKE_CURRENT_LIST_DIR}/EffectDragBench.cpp
  DEPS cvn_views cvn_sceneplanning_tools cvn_commands cvn_test_tools cvn_test_scene cvn_bench_ratios)
