# The vector renderer's layer build beside the GLU tessellator and Qt's path
# stroker on the same contours and strokes; the picking canvas's scan
# conversion beside QPainter on a QImage; one PickAt on an empty
# neighbourhood beside reading the same pixels of a QImage.
find_package(OpenGL COMPONENTS OpenGL)
if(TARGET OpenGL::GLU)
  cvn_benchmark(renderers ${CMAKE_CURRENT_LIST_DIR}/RenderersBench.cpp
    DEPS cvn_compositing cvn_canvas_picking cvn_test_canvas cvn_bench_ratios OpenGL::GLU Qt5::Gui)
else()
  message(STATUS "GLU not found: no bench_renderers")
endif()
