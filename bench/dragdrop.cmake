# Drops and drags: a 2,000-cell dragged sequence with its drawings inline
# beside deep copies of the same drawings; the clipboard round trip of 100 x
# 200 cells beside QDataStream; the payload of the same drag beside
# QMimeData and memcpy; a desktop drop of 100 pictures up to the descriptor
# beside QUrl; one drag-move event over the exposure sheet beside a plain
# widget.
cvn_benchmark(dragdrop ${CMAKE_CURRENT_LIST_DIR}/DragDropBench.cpp
  DEPS cvn_scene cvn_dragdrop_cells cvn_dragdrop_drops cvn_dragdrop_qt cvn_exposuresheet cvn_media cvn_test_scene
  cvn_bench_ratios)
