# The sound engine beside libsndfile: decoding through the engine's iterator
# beside libsndfile's own 16-bit read of the same bytes, and the scene mixer
# over four clips beside reading the four sounds and adding them in a plain loop.
cvn_benchmark(soundengine ${CMAKE_CURRENT_LIST_DIR}/SoundEngineBench.cpp
  DEPS cvn_sound_track cvn_sound_engine cvn_sound cvn_scene cvn_platform_audio cvn_bench_ratios)
