# The scene model's level tree, beside one plain pass over the same nodes.
cvn_benchmark(scene ${CMAKE_CURRENT_LIST_DIR}/SceneBench.cpp DEPS cvn_bench_ratios cvn_scene)
