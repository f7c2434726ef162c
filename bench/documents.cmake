cvn_benchmark(documents ${CMAKE_CURRENT_LIST_DIR}/DocumentsBench.cpp DEPS cvn_scene cvn_persistence Qt5::Core)
target_compile_definitions(bench_documents PRIVATE CVN_SOURCE_ROOT="${CVN_ROOT}")
