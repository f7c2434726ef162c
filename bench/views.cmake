# 5,000 items in the list and icon view, built, switched through its three
# modes and sorted, beside a plain QListWidget and QTreeWidget doing the same.
cvn_benchmark(views ${CMAKE_CURRENT_LIST_DIR}/ViewsBench.cpp DEPS cvn_bench_ratios cvn_widgets Qt5::Widgets)
