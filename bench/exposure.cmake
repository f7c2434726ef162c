# The exposure grid: scrolling a 200 x 2,000 sheet by pages beside a plain
# QTableView, the model churn beside map lookups of the same cells, and the
# cell pictures (drawings beside QPainter and QImage::scaled, waveforms).
cvn_benchmark(exposure ${CMAKE_CURRENT_LIST_DIR}/ExposureBench.cpp
  DEPS cvn_exposuresheet cvn_application cvn_test_scene cvn_platform_audio cvn_bench_ratios)
