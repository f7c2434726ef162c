# Camera capture: YUYV conversion beside libswscale and libv4lconvert, one
# preview frame beside a bare scaled drawImage, and a preview stream's
# deliveries at 30 frames a second (benchmark-only peers).
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(CVN_BENCH_CAPTURE QUIET IMPORTED_TARGET libswscale libavutil libv4lconvert)
endif()
if(CVN_BENCH_CAPTURE_FOUND)
  cvn_benchmark(capture ${CMAKE_CURRENT_LIST_DIR}/CaptureBench.cpp DEPS cvn_bench_ratios capturel_core
    cvn_acquisition cvn_acquisition_gui cvn_test_capture PkgConfig::CVN_BENCH_CAPTURE)
else()
  message(STATUS "libswscale or libv4lconvert not found: no capture benchmark")
endif()
