# Scalar function curves, beside QEasingCurve and a plain cubic evaluation of
# the same segments, and FindParameter beside GSL's cubic solver (a
# benchmark-only dependency).
cvn_benchmark(functions ${CMAKE_CURRENT_LIST_DIR}/FunctionsBench.cpp DEPS cvn_bench_ratios cvn_functions Qt5::Core)
find_package(GSL QUIET)
if(GSL_FOUND)
  target_link_libraries(bench_functions PRIVATE GSL::gsl)
  target_compile_definitions(bench_functions PRIVATE CVN_WITH_GSL=1)
else()
  message(STATUS "GSL not found: bench_functions runs without its cubic-solver comparison")
endif()
