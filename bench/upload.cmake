# The video-sharing upload of a 200 MB movie (the whole flow, the body
# streamed from the file) beside curl posting the same bytes to the same
# local server; the peak memory above idle is a counter.
cvn_benchmark(upload ${CMAKE_CURRENT_LIST_DIR}/UploadBench.cpp
  DEPS cvn_bench_ratios cvn_export_gui cvn_resources cvn_widgets cvn_platform_bundle cvn_platform_credentials
       cvn_platform_preferences)
target_compile_definitions(bench_upload PRIVATE CVN_SOURCE_ROOT="${CVN_ROOT}")
