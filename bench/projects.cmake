# Opening a project in the shell through to its window set and closing it,
# beside the document's own load of the same project.
cvn_benchmark(projects ${CMAKE_CURRENT_LIST_DIR}/ProjectsBench.cpp DEPS cvn_bench_ratios cvn_application)
target_compile_definitions(bench_projects PRIVATE CVN_SOURCE_ROOT="${CVN_ROOT}")
