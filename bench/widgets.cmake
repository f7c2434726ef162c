cvn_benchmark(widgets ${CMAKE_CURRENT_LIST_DIR}/WidgetsBench.cpp DEPS cvn_bench_ratios cvn_widgets Qt5::UiTools Qt5::Widgets Qt5::Xml)
