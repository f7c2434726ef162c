# Edits from the exposure sheet beside the document commands they run:
# Add Exposure on a 2,000-frame element of 500 holds beside the timing
# command alone, and, over 200 elements, reloading the element list and
# Hide All Others beside the show command alone, and a drag of the Cells
# panel's slider over 100 names beside the relabel command alone.
cvn_benchmark(exposure_edits ${CMAKE_CURRENT_LIST_DIR}/ExposureEditsBench.cpp
  DEPS cvn_exposuresheet cvn_test_scene cvn_bench_ratios)
target_compile_definitions(bench_exposure_edits PRIVATE CVN_SOURCE_ROOT="${CVN_ROOT}")
