# Printing 120 pre-rendered frames as 3 x 4 grids into a PDF file through
# the printer exporter's page composition, beside QPainter on QPdfWriter
# drawing the same images into the same cells (the floor); and the
# PostScript conversion of a 10-page print file through Ghostscript (no
# peer: it is the peer), reported per page; and the whole print of a
# 52-frame scene, one frame a page, beside QPdfWriter drawing the frame
# renderer's pictures of the same frames.
cvn_benchmark(printing ${CMAKE_CURRENT_LIST_DIR}/PrintingBench.cpp
  DEPS cvn_bench_ratios cvn_export cvn_platform_printing cvn_canvas_offscreen cvn_sound_engine cvn_test_movies
       cvn_test_scene cvn_test_utilities Qt5::PrintSupport)
