# The SWF writer beside its peers: the CWS form beside zlib's compress on the
# same 5 MB body, and the ADPCM codec beside libavcodec's on the same 60 s of
# stereo.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_SWF_AVCODEC REQUIRED IMPORTED_TARGET libavcodec libavutil)
find_package(ZLIB REQUIRED)
cvn_benchmark(swf ${CMAKE_CURRENT_LIST_DIR}/SwfBench.cpp
  DEPS cvn_swf cvn_bench_ratios ZLIB::ZLIB PkgConfig::BENCH_SWF_AVCODEC)
