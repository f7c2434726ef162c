# The big scene as animators make it, saved and opened in the program, played
# through its Camera View at the scene's rate beside the same frames painted in
# a loop and the bare floor of their triangles. Run with bigscene.sh.
cvn_benchmark(big_scene ${CMAKE_CURRENT_LIST_DIR}/BigSceneBench.cpp
  DEPS cvn_bench_ratios cvn_bench_gl cvn_application cvn_export cvn_test_scene)
target_compile_definitions(bench_big_scene PRIVATE CVN_SOURCE_ROOT="${CVN_ROOT}")
