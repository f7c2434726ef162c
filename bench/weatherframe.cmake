# A weather frame of 1,000 rain sprites composed and drawn off-screen beside
# the same sprite drawn 1,000 times with the same matrices through
# GR_DrawingRenderer into the same software canvas.
cvn_benchmark(weatherframe ${CMAKE_CURRENT_LIST_DIR}/WeatherFrameBench.cpp
  DEPS cvn_bench_ratios cvn_canvas_offscreen cvn_compositing cvn_commands cvn_effects_particles cvn_test_canvas)
target_compile_definitions(bench_weatherframe PRIVATE CVN_BENCH_SOURCE_ROOT="${CVN_ROOT}")
