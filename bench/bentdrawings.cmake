# The moved vertices of one bent mesh per frame (20,000 and 100,000
# vertices, the bone pose changing every frame) beside one 2x3 matrix
# transform of the same vertices.
cvn_benchmark(bentdrawings ${CMAKE_CURRENT_LIST_DIR}/BentDrawingsBench.cpp DEPS cvn_bench_ratios cvn_compositing cvn_test_drawing)
