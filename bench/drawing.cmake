# The drawing model's topology and spatial index, beside CGAL's arrangement
# and Boost.Geometry's R-tree on the same data. Both peers are header-only
# and benchmark-only: nothing of the program links them.
cvn_benchmark(drawing ${CMAKE_CURRENT_LIST_DIR}/DrawingBench.cpp DEPS cvn_geometry_access cvn_drawing)
find_package(CGAL QUIET)
find_path(CVN_BOOST_RTREE_INCLUDE boost/geometry/index/rtree.hpp)
if(CGAL_FOUND AND CVN_BOOST_RTREE_INCLUDE)
  target_link_libraries(bench_drawing PRIVATE CGAL::CGAL)
  target_include_directories(bench_drawing SYSTEM PRIVATE ${CVN_BOOST_RTREE_INCLUDE})
  target_compile_definitions(bench_drawing PRIVATE CVN_WITH_PEERS=1)
else()
  message(STATUS "CGAL or Boost.Geometry not found: bench_drawing runs without its comparisons")
endif()
