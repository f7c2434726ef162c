# The storyline beside its layout: the rendering info of every global frame
# of a 50-scene storyline beside one walk of the same layout.
cvn_benchmark(storyline ${CMAKE_CURRENT_LIST_DIR}/StorylineBench.cpp
  DEPS cvn_scene cvn_bench_ratios)
