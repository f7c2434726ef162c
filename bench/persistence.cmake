cvn_benchmark(persistence ${CMAKE_CURRENT_LIST_DIR}/PersistenceBench.cpp DEPS cvn_persistence)
