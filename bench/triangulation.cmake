# The triangulations beside their peers: the GLU tessellator (non-zero
# winding) for the monotone triangulation, GEOS's constrained Delaunay for
# the CGAL adapter. Both peers are benchmark-only.
find_package(OpenGL COMPONENTS OpenGL)
if(TARGET OpenGL::GLU)
  cvn_benchmark(triangulation ${CMAKE_CURRENT_LIST_DIR}/TriangulationBench.cpp
    DEPS cvn_geometry cvn_platform_triangulate cvn_bench_ratios OpenGL::GLU)
  find_path(CVN_GEOS_INCLUDE geos_c.h)
  find_library(CVN_GEOS_C_LIB geos_c)
  if(CVN_GEOS_INCLUDE AND CVN_GEOS_C_LIB)
    target_link_libraries(bench_triangulation PRIVATE ${CVN_GEOS_C_LIB})
    target_compile_definitions(bench_triangulation PRIVATE CVN_WITH_GEOS=1)
  else()
    message(STATUS "GEOS not found: bench_triangulation runs without its Delaunay comparison")
  endif()
else()
  message(STATUS "GLU not found: no bench_triangulation")
endif()

# One paint click beside the contour lookup it ends in.
cvn_benchmark(paint ${CMAKE_CURRENT_LIST_DIR}/PaintBench.cpp
  DEPS cvn_drawing_paint cvn_geometry_access cvn_drawing cvn_bench_ratios)
