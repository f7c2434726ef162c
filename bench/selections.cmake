# A stored selection of a whole layer of line strokes restored, and the lines
# of a layer of joined lines added to a selection, each beside the store of
# the same selection.
cvn_benchmark(selections ${CMAKE_CURRENT_LIST_DIR}/SelectionsBench.cpp
  DEPS cvn_toolframework cvn_test_tools cvn_bench_ratios)
