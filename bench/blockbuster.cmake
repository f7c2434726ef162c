# The Blockbuster scripts: the first frame of a wall cut into 50 pieces beside
# the cut alone, and the first passes of the supernova, fireworks and inferno
# beside a plain loop with the same particle counts.
cvn_benchmark(blockbuster ${CMAKE_CURRENT_LIST_DIR}/BlockbusterBench.cpp
  DEPS cvn_bench_ratios cvn_effects_particles cvn_geometry_access cvn_drawing)
