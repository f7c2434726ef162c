# A 5,000-stroke drawing with gradients written as PDF by the exporter
# through libpanda, beside QPainter on QPdfWriter and Cairo's PDF surface
# painting the same page geometry with the same gradients.
find_package(PkgConfig REQUIRED)
pkg_check_modules(CVN_PDFDRAWING_CAIRO REQUIRED IMPORTED_TARGET cairo)
cvn_benchmark(pdfdrawing ${CMAKE_CURRENT_LIST_DIR}/PdfDrawingBench.cpp
  DEPS cvn_bench_ratios cvn_export cvn_test_scene cvn_utilities Qt5::PrintSupport PkgConfig::CVN_PDFDRAWING_CAIRO)
target_compile_definitions(bench_pdfdrawing PRIVATE CVN_PANDA_DIR="${CVN_PANDA_DIR}")
add_dependencies(bench_pdfdrawing cvn_platform_pdf)
