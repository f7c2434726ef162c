# The movie-clip import's decoding (a 10 s 1280 x 720 H.264 movie made
# bitmap drawings through the import) beside the ffmpeg program decoding the
# same file to BGRA; the 1080p import beside ffmpeg decoding to nothing and
# beside ffmpeg writing the pictures to a file; the movie window decoding and drawing 1080p, in
# pictures a second.
cvn_benchmark(movieimport ${CMAKE_CURRENT_LIST_DIR}/MovieImportBench.cpp
  DEPS cvn_bench_ratios cvn_media_scene cvn_media_dialogs cvn_media cvn_scene cvn_persistence cvn_bitmap
    cvn_sound_engine cvn_test_moviefiles)
