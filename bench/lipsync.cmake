# Lip-sync of a minute of synthesised speech through the converter, against
# the audio's length, beside only reading the clip at 8000 Hz, and the
# speech features alone (needs the speech synthesiser).
if(TARGET cvn_lipsync_speech)
  cvn_benchmark(lipsync ${CMAKE_CURRENT_LIST_DIR}/LipSyncBench.cpp
    DEPS cvn_bench_ratios cvn_lipsync_speech cvn_lipsync_compute cvn_sound_engine cvn_platform_audio)
endif()
