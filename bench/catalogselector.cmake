# The catalogue selector beside its peers: the strip of 50 libraries laid out
# for a selection beside a QGraphicsView moving 50 pixmap items to the same
# places, scales and opacities; the covers of 20 libraries beside QPainter
# composing the same frames and pictures.
cvn_benchmark(catalogselector ${CMAKE_CURRENT_LIST_DIR}/CatalogSelectorBench.cpp DEPS cvn_bench_ratios cvn_templates_gui)
target_compile_definitions(bench_catalogselector PRIVATE CVN_SOURCE_ROOT="${CVN_ROOT}")
