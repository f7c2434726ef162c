# Particle effects: first passes of rain and snow beside a plain loop over a
# vector, a cached scrub beside reading a vector of the same matrices, the
# Nature sprite collections beside loading their files; the bytes a cached
# frame holds.
cvn_benchmark(particles ${CMAKE_CURRENT_LIST_DIR}/ParticlesBench.cpp DEPS cvn_bench_ratios cvn_effects_particles)
target_compile_definitions(bench_particles PRIVATE CVN_BENCH_SOURCE_ROOT="${CVN_ROOT}")
