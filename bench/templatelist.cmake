# The library panel beside its peers: the item list refreshed over 1,000
# templates beside a QListWidget of the same names and icons, the thumbnail
# pass over 200 templates beside VS_RenderUtil alone, the preview's playback
# of 240 frames at 320 x 240 beside VS_FrameRenderer alone, and the
# matrices of a 48-frame motion template beside 48 GetMatrix calls.
cvn_benchmark(templatelist ${CMAKE_CURRENT_LIST_DIR}/TemplateListBench.cpp DEPS cvn_bench_ratios cvn_templates_gui cvn_test_scene cvn_dragdrop_drops)
target_compile_definitions(bench_templatelist PRIVATE CVN_SOURCE_ROOT="${CVN_ROOT}")
