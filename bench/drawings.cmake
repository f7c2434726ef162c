# The stored form of vector drawings beside memcpy and the paths' own stream
# form, and text layout beside QTextLayout and QRawFont on DejaVu Sans.
cvn_benchmark(drawings ${CMAKE_CURRENT_LIST_DIR}/DrawingsBench.cpp
  DEPS cvn_drawingtools cvn_drawing cvn_color cvn_persistence cvn_test_fonts cvn_bench_ratios Qt5::Gui)
