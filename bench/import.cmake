# The Photoshop reader on a 4,000 x 3,000 document of 8 PackBits layers
# beside Magick++ (a benchmark-only peer) and QImageReader on the same file;
# the same document imported into a scene beside decoding alone; 100 PNGs
# imported beside QImage loading them; the first import filter (plug-in scan
# included) beside listing the plug-in folder.
cvn_benchmark(import ${CMAKE_CURRENT_LIST_DIR}/ImportBench.cpp
  DEPS cvn_bench_ratios cvn_import cvn_dragdrop_drops cvn_test_scene)
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(CVN_MAGICKPP QUIET IMPORTED_TARGET Magick++)
endif()
if(CVN_MAGICKPP_FOUND)
  target_link_libraries(bench_import PRIVATE PkgConfig::CVN_MAGICKPP)
  target_compile_definitions(bench_import PRIVATE CVN_WITH_MAGICKPP=1)
else()
  message(STATUS "Magick++ not found: bench_import runs without its Photoshop comparison")
endif()
