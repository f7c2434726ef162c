# Designer forms through the program's factory beside plain QUiLoader, and
# the ordering of chosen files into sequences beside std::sort with a
# numeric QCollator.
cvn_benchmark(forms ${CMAKE_CURRENT_LIST_DIR}/FormsBench.cpp DEPS cvn_bench_ratios cvn_windows cvn_widgets Qt5::UiTools Qt5::Widgets)
