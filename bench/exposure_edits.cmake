# Edits from the exposure sheet beside the document commands they run:
# Add Exposure on a 2,000-frame element of 500 holds beside the timing
# command alone, and, over 200 elements, reloading the element list and
# Hide All Others beside the show command alone.
cvn_benchmark(exposure_edits ${CMAKE_CURRENT_LIST_DIR}/ExposureEditsBench.cpp
  DEPS cvn_exposuresheet cvn_test_scene cvn_bench_ratios)
