# The particle effect panel: a settings commit beside the re-simulation it
# causes, and a frame-change refresh beside setting the same widgets.
cvn_benchmark(particlepanel ${CMAKE_CURRENT_LIST_DIR}/ParticlePanelBench.cpp
  DEPS cvn_bench_ratios cvn_effectpanels cvn_effects_particles cvn_platform_bundle cvn_platform_preferences
       cvn_test_scene cvn_test_utilities Qt5::Widgets)
target_compile_definitions(bench_particlepanel PRIVATE CVN_SOURCE_ROOT="${CVN_ROOT}")
