# Storyline frames composed in software (Cross Dissolve and Checker at
# 1280 x 720, three canvases) beside QPainter composing the same pictures,
# and the OpenGL canvas replaying cached vertex buffers beside a bare
# glDrawArrays loop over one buffer of the same triangles (under Xvfb with
# llvmpipe: compare the two with each other only); the animated 20-layer
# scene and a sparse one (a region and a stroke a layer) at 1280 x 720
# through the frame renderer with the software renderer's export settings,
# whose peer (Synfig over the same layers, placed frame by frame) runs in
# frames.sh; the 20-layer frame drawn into the OpenGL canvas by the views'
# adaptor, built anew or replayed from its canvas objects' vertex buffers
# over 48 frames, beside one glDrawArrays a buffer over its triangles; the
# program's camera view repainting the same scene frame by frame beside the
# cached replay; the playback control playing 96 frames of the scene (and
# of a 3-layer cut) in the camera view, skip-frame off and on, beside the
# same frames drawn in a plain loop and rendered by the frame renderer.
# Run with frames.sh.
cvn_benchmark(frames ${CMAKE_CURRENT_LIST_DIR}/FramesBench.cpp ${CMAKE_CURRENT_LIST_DIR}/SceneFrameLayers.cpp
  DEPS cvn_canvas_offscreen cvn_canvas_gl cvn_views cvn_test_scene cvn_bench_ratios cvn_bench_gl)
target_compile_definitions(bench_frames PRIVATE CVN_SOURCE_ROOT="${CVN_ROOT}")
