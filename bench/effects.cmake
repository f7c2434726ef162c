# The effects per frame and in store: a colour transform beside eight curve
# reads, the shake matrix beside the impulse formula, colour transforms
# stored and loaded beside their curves alone, and a frame of 200 drawings
# composed under a colour transform beside the same frame without it.
cvn_benchmark(effects ${CMAKE_CURRENT_LIST_DIR}/EffectsBench.cpp DEPS cvn_bench_ratios cvn_compositing cvn_effects)
