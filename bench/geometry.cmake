cvn_benchmark(geometry ${CMAKE_CURRENT_LIST_DIR}/GeometryBench.cpp DEPS cvn_geometry)
