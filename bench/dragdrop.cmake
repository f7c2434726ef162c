# Dropping a 2,000-cell dragged sequence with its drawings inline into a
# vector level, beside deep copies of the same drawings.
cvn_benchmark(dragdrop ${CMAKE_CURRENT_LIST_DIR}/DragDropBench.cpp
  DEPS cvn_scene cvn_bench_ratios)
