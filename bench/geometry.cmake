# Path geometry, beside lib2geom (a benchmark-only peer) on the same curves.
# Found by hand: its CMake package asks for Cairo headers it never uses here.
cvn_benchmark(geometry ${CMAKE_CURRENT_LIST_DIR}/GeometryBench.cpp DEPS cvn_geometry cvn_test_geometry cvn_bench_ratios)
find_path(CVN_2GEOM_INCLUDE 2geom/path.h PATH_SUFFIXES 2geom-1.2.2 2geom-1.2)
find_library(CVN_2GEOM_LIB 2geom)
if(CVN_2GEOM_INCLUDE AND CVN_2GEOM_LIB)
  target_include_directories(bench_geometry SYSTEM PRIVATE ${CVN_2GEOM_INCLUDE})
  target_link_libraries(bench_geometry PRIVATE ${CVN_2GEOM_LIB})
  target_compile_definitions(bench_geometry PRIVATE CVN_WITH_2GEOM=1)
else()
  message(STATUS "lib2geom not found: bench_geometry runs without its comparison")
endif()
