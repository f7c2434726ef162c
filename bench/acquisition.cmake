# Capture records saved and loaded (a 200-key record) beside a bare
# QDataStream of the same map, 10,000 preview frames marshalled from a driver
# thread by the socket beside a queued invokeMethod carrying the same pointer, and a 600 dpi colour page of 80 x 100 mm
# scanned through UT_TWAIN from SANE's test backend beside scanimage writing
# the same page raw.
cvn_benchmark(acquisition ${CMAKE_CURRENT_LIST_DIR}/AcquisitionBench.cpp DEPS cvn_bench_ratios cvn_acquisition
  cvn_test_scanner)
# The capture filters on a 640 x 360 frame beside OpenCV doing the same
# keying and mask filters (a benchmark-only peer).
find_package(OpenCV QUIET COMPONENTS core imgproc)
if(OpenCV_FOUND)
  target_link_libraries(bench_acquisition PRIVATE opencv_core opencv_imgproc)
  target_include_directories(bench_acquisition SYSTEM PRIVATE ${OpenCV_INCLUDE_DIRS})
  target_compile_definitions(bench_acquisition PRIVATE CVN_WITH_OPENCV=1)
else()
  message(STATUS "OpenCV not found: bench_acquisition runs its filters without their peer")
endif()
