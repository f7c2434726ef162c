# What the exposure sheet costs before a menu opens and when the preview
# window asks for frames: one pass of every update slot of the sheet's
# window beside as many calls of an empty slot through the meta-object;
# previews of the 48 frames of the 20-layer scene beside the frame renderer
# alone; and 100,000 hits of the frame-preview cache beside a std::map find
# under a QMutexLocker; a drawing-view repaint with 20 pinned drawings beside
# the same drawings drawn through their decorators.
cvn_benchmark(exposure_imports ${CMAKE_CURRENT_LIST_DIR}/ExposureImportsBench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SceneFrameLayers.cpp
  DEPS cvn_exposuresheet cvn_views cvn_canvas_offscreen cvn_test_scene cvn_bench_ratios)
target_compile_definitions(bench_exposure_imports PRIVATE CVN_SOURCE_ROOT="${CVN_ROOT}")
