# Pages, box snapping and cut drawings beside memcpy, storing the drawings
# alone, a brute-force line scan and the pastes a cut makes.
cvn_benchmark(pages ${CMAKE_CURRENT_LIST_DIR}/PagesBench.cpp DEPS cvn_geometry_access cvn_drawing cvn_bench_ratios)
