# 1M numbers printed and read by the numeric fields, beside QString::number,
# std::to_chars and QLocale::toDouble on the same values.
cvn_benchmark(numeric ${CMAKE_CURRENT_LIST_DIR}/NumericBench.cpp DEPS cvn_bench_ratios cvn_windows_commands Qt5::Widgets)
