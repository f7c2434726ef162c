# The movie export's encoding (240 pre-rendered 1280 x 720 BGRA frames fed
# from the export frame cache, libx264 at CRF 18) beside the ffmpeg program
# encoding the same bytes with the same settings; 100 PNG and JPEG files
# loaded by the bitmap file system beside QImageReader on the same files.
cvn_benchmark(movies ${CMAKE_CURRENT_LIST_DIR}/MoviesBench.cpp
  DEPS cvn_bench_ratios cvn_media_export cvn_media cvn_platform_movies cvn_bitmap)
