cvn_benchmark(files ${CMAKE_CURRENT_LIST_DIR}/FilesBench.cpp DEPS cvn_utilities Qt5::Core)
