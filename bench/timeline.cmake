# The timeline's layer list over a large scene: the rebuild after an edit,
# bar drags with their drop, undo and redo, a bar stretch, the tracks'
# paint, an edit to the screen and a paste of 2,000 cells, each beside a
# plain peer on the same data.
cvn_benchmark(timeline ${CMAKE_CURRENT_LIST_DIR}/TimelineBench.cpp DEPS cvn_bench_ratios cvn_timeline cvn_scene cvn_functions cvn_commands)
# The sound track: opening it over a long scene and dragging a ghost, each
# beside plain graphics items.
cvn_benchmark(timeline_sound ${CMAKE_CURRENT_LIST_DIR}/SoundTrackBench.cpp DEPS cvn_bench_ratios cvn_timeline cvn_scene cvn_platform_audio cvn_windows_commands)
