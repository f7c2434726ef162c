# Vectorising pictures beside libpotrace on the same thresholded bitmaps and
# colour masks, the 3 x 3 filter beside a plain loop, and a 100-frame level
# beside 100 single vectorisations.
find_library(CVN_POTRACE_LIBRARY potrace)
if(CVN_POTRACE_LIBRARY)
  cvn_benchmark(vectorize ${CMAKE_CURRENT_LIST_DIR}/VectorizeBench.cpp
    DEPS cvn_import cvn_dragdrop_drops cvn_test_scene cvn_test_import cvn_bench_ratios ${CVN_POTRACE_LIBRARY})
endif()
