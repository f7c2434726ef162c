# 100 tablet-app positions rendered through HWPI_Render beside QPainter
# filling the same vertex strips into a QImage. The archive is written with
# libplist (benchmark-only, as for bench_archives). Run it under Xvfb:
# without a display there is no OpenGL context and only the peer runs.
if(CVN_LIBPLIST_FOUND)
  cvn_benchmark(companionrender ${CMAKE_CURRENT_LIST_DIR}/CompanionRenderBench.cpp
    DEPS cvn_tabletprojects_archive cvn_bitmap cvn_utilities cvn_bench_ratios PkgConfig::CVN_LIBPLIST)
else()
  message(STATUS "libplist not found: no bench_companionrender")
endif()
