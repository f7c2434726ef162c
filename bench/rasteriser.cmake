# The software rasteriser at 1280 x 720 (polygons, wide polylines, gradients,
# a transformed bitmap, transparent fills, blur) beside Cairo's image surface
# and QPainter on the same paths, and the radial blur beside pixman's
# separable convolution. Cairo and pixman are benchmark peers only.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(CVN_BENCH_CAIRO IMPORTED_TARGET cairo pixman-1)
endif()
if(CVN_BENCH_CAIRO_FOUND)
  cvn_benchmark(rasteriser ${CMAKE_CURRENT_LIST_DIR}/RasteriserBench.cpp
    DEPS cvn_canvas_software cvn_bench_ratios PkgConfig::CVN_BENCH_CAIRO)
endif()
