cvn_benchmark(texts ${CMAKE_CURRENT_LIST_DIR}/TextsBench.cpp DEPS cvn_utilities cvn_drawing)
