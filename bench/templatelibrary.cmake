# The template library's files beside their peers: the catalogue stream
# beside QDataStream, the signed template beside OpenSSL, the bitmap trailer
# beside cp; and the opening of a project's 5,000-node library.
cvn_benchmark(templatelibrary ${CMAKE_CURRENT_LIST_DIR}/TemplateLibraryBench.cpp DEPS cvn_bench_ratios cvn_templates cvn_scene cvn_dragdrop cvn_persistence cvn_media cvn_templates_gui cvn_platform_desktop)
target_compile_definitions(bench_templatelibrary PRIVATE CVN_SOURCE_ROOT="${CVN_ROOT}")
