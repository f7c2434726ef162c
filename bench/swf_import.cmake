# Reading and importing SWF files: the read and bloat of a 1,000-frame,
# 50-shape file beside zlib's uncompress of its body, and the full import
# beside the read, with the frame-depth scoring's share; the import of a
# million placements beside the read and beside one walk of every frame.
find_package(ZLIB REQUIRED)
cvn_benchmark(swf_import ${CMAKE_CURRENT_LIST_DIR}/SwfImportBench.cpp
  DEPS cvn_swf_import cvn_swf cvn_test_scene cvn_test_swf_builder cvn_bench_ratios ZLIB::ZLIB)
