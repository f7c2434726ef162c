# Printing 120 pre-rendered frames as 3 x 4 grids into a PDF file through
# the printer exporter's page composition, beside QPainter on QPdfWriter
# drawing the same images into the same cells (the floor); and the
# PostScript conversion of a 10-page print file through Ghostscript (no
# peer: it is the peer), reported per page.
cvn_benchmark(printing ${CMAKE_CURRENT_LIST_DIR}/PrintingBench.cpp
  DEPS cvn_bench_ratios cvn_export cvn_platform_printing Qt5::PrintSupport)
