# The library tree and whole libraries beside their peers: the tree synced
# with 20 libraries of 200 catalogues beside a QTreeWidget of the same names,
# a library of 2,000 templates opened beside reading its catalogue file
# through the persistent store alone, and a catalogue of 500 templates
# deleted and undone beside streaming it into memory and back.
cvn_benchmark(librarytree ${CMAKE_CURRENT_LIST_DIR}/LibraryTreeBench.cpp DEPS cvn_bench_ratios cvn_templates_gui cvn_test_scene)
target_compile_definitions(bench_librarytree PRIVATE CVN_SOURCE_ROOT="${CVN_ROOT}")
