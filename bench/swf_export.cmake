# The scene-to-SWF export beside the frame renderer on the same 200 frames,
# and its shape cache: drawings held ten frames beside all distinct.
cvn_benchmark(swf_export ${CMAKE_CURRENT_LIST_DIR}/SwfExportBench.cpp
  DEPS cvn_swf_export cvn_canvas_offscreen cvn_canvas_softrender cvn_test_scene cvn_bench_ratios)
