# Finding a page element's key in a page-heavy scene, beside a flat scan of
# the same elements and an index made once.
cvn_benchmark(pageelements ${CMAKE_CURRENT_LIST_DIR}/PageElementsBench.cpp
  DEPS cvn_toolframework cvn_test_tools cvn_bench_ratios)
