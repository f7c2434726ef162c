# Sound levels beside their peers: the waveform of a long sound over its
# whole level beside decoding the same samples with libsndfile, and the
# neighbour merge over many clips beside one linear pass over the same list.
cvn_benchmark(sound ${CMAKE_CURRENT_LIST_DIR}/SoundBench.cpp
  DEPS cvn_scene cvn_sound cvn_platform_audio cvn_bench_ratios)
