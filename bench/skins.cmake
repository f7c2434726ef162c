cvn_benchmark(skins ${CMAKE_CURRENT_LIST_DIR}/SkinsBench.cpp DEPS cvn_utilities)
