# The drawing access and the layer merge beside their peers: brute-force
# intersection and a full topology rebuild, CGAL's Arrangement_2 (header
# only, benchmark only) and the layers' boxes alone.
cvn_benchmark(drawingaccess ${CMAKE_CURRENT_LIST_DIR}/DrawingAccessBench.cpp DEPS cvn_bench_ratios cvn_drawing_merge cvn_geometry_access cvn_drawing)
find_package(CGAL QUIET)
if(CGAL_FOUND)
  target_link_libraries(bench_drawingaccess PRIVATE CGAL::CGAL)
  target_compile_definitions(bench_drawingaccess PRIVATE CVN_WITH_PEERS=1)
else()
  message(STATUS "CGAL not found: bench_drawingaccess runs without its arrangement")
endif()
