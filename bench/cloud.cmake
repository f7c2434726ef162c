# The cloud library and the project dashboard beside their peers: 10,000
# files of a container listed with two endings beside QDir::entryList with
# the same filters; a 200 MB project moved into a container and duplicated
# beside rename(2) and QFile::copy; 1,000 projects with thumbnails listed,
# composed and shown by the dashboard beside a QListView over a
# QStandardItemModel of the same ready icons.
cvn_benchmark(cloud ${CMAKE_CURRENT_LIST_DIR}/CloudBench.cpp DEPS cvn_bench_ratios cvn_tabletprojects nimbrel
  cvn_platform_dispatch cvn_platform_bundle)
target_compile_definitions(bench_cloud PRIVATE CVN_SOURCE_ROOT="${CVN_ROOT}")
