# Pixel conversion, compressed grey pages and buffer pinning, beside Qt's
# image conversion, memcpy and QCache on the same data.
cvn_benchmark(bitmaps ${CMAKE_CURRENT_LIST_DIR}/BitmapsBench.cpp DEPS cvn_bitmap Qt5::Gui)
