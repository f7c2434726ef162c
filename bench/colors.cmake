# Gradient evaluation beside a plain lerp and a pixman linear gradient (a
# benchmark-only peer), and palettes through a memory store beside memcpy.
cvn_benchmark(colors ${CMAKE_CURRENT_LIST_DIR}/ColorsBench.cpp DEPS cvn_bench_ratios cvn_color)
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(CVN_PIXMAN QUIET IMPORTED_TARGET pixman-1)
endif()
if(CVN_PIXMAN_FOUND)
  target_link_libraries(bench_colors PRIVATE PkgConfig::CVN_PIXMAN)
  target_compile_definitions(bench_colors PRIVATE CVN_WITH_PIXMAN=1)
else()
  message(STATUS "pixman not found: bench_colors runs without its gradient comparison")
endif()
