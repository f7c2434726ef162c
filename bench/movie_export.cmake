# The movie exporter (240 frames at 640 x 480 with sound, the animation
# codec) beside the frame renderer drawing the same frames (the floor) and
# the ffmpeg program encoding them with qtrle from PNG files (the peer); the
# SWF exporter on the same frames beside the SWF writer driven directly; the
# 20-layer scene of bench_frames as a movie, rendered ahead or in turn.
cvn_benchmark(movie_export ${CMAKE_CURRENT_LIST_DIR}/MovieExportBench.cpp ${CMAKE_CURRENT_LIST_DIR}/SceneFrameLayers.cpp
  DEPS cvn_bench_ratios cvn_export cvn_swf_export cvn_canvas_offscreen cvn_sound_engine cvn_test_movies cvn_test_scene
       cvn_test_utilities)
