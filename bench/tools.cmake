# Tracing and fitting, beside potrace (a benchmark-only dependency) tracing
# the same one-bit map.
cvn_benchmark(tools ${CMAKE_CURRENT_LIST_DIR}/ToolsBench.cpp DEPS cvn_geometry_access cvn_bench_ratios)
find_path(CVN_POTRACE_INCLUDE potracelib.h)
find_library(CVN_POTRACE_LIB potrace)
if(CVN_POTRACE_INCLUDE AND CVN_POTRACE_LIB)
  target_include_directories(bench_tools PRIVATE ${CVN_POTRACE_INCLUDE})
  target_link_libraries(bench_tools PRIVATE ${CVN_POTRACE_LIB})
  target_compile_definitions(bench_tools PRIVATE CVN_WITH_POTRACE=1)
else()
  message(STATUS "potrace not found: bench_tools runs without its comparison")
endif()
