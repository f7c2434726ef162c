# The PDF plug-in's reader beside pdftocairo -svg on a 200-page cairo file,
# qpdf's parsing alone, and the drawing factory's insertion beside the
# drawing access's.
find_package(PkgConfig REQUIRED)
pkg_check_modules(CVN_PDFBENCH_CAIRO REQUIRED IMPORTED_TARGET cairo)
cvn_benchmark(pdfimport ${CMAKE_CURRENT_LIST_DIR}/PdfImportBench.cpp
  DEPS cvn_pdfimport_reader cvn_test_pdfimport cvn_import cvn_bench_ratios PkgConfig::CVN_PDFBENCH_CAIRO)
