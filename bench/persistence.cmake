cvn_benchmark(persistence ${CMAKE_CURRENT_LIST_DIR}/PersistenceBench.cpp DEPS cvn_persistence Qt5::Core)
target_compile_definitions(bench_persistence PRIVATE CVN_SOURCE_ROOT="${CVN_ROOT}")
