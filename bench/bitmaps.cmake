# Pixel conversion, compressed grey pages, buffer pinning, resizing,
# thresholds and cache files, beside Qt's image conversion and scaling,
# memcpy, QCache and plain file writes on the same data.
cvn_benchmark(bitmaps ${CMAKE_CURRENT_LIST_DIR}/BitmapsBench.cpp DEPS cvn_bitmap cvn_media cvn_bench_ratios)
