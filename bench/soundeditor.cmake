# The sound element editor: full repaints of the level view and the wave
# view beside QPainter loops drawing the same boxes and waveform columns,
# and the clip arrangement of a drag among 500 clips.
cvn_benchmark(soundeditor ${CMAKE_CURRENT_LIST_DIR}/SoundEditorBench.cpp
  DEPS cvn_bench_ratios cvn_soundeditor Qt5::Widgets)
