# One frame composed (a scene of 50 to 1,000 levels, alone and with six onion
# frames merged), beside inserting the same entries into a std::set.
cvn_benchmark(compose ${CMAKE_CURRENT_LIST_DIR}/ComposeBench.cpp DEPS cvn_bench_ratios cvn_compositing)
