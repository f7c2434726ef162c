# Capture records saved and loaded (a 200-key record) beside a bare
# QDataStream of the same map, 10,000 preview frames marshalled from a driver
# thread by the socket beside a queued invokeMethod carrying the same pointer, and a 600 dpi colour page of 80 x 100 mm
# scanned through UT_TWAIN from SANE's test backend beside scanimage writing
# the same page raw.
cvn_benchmark(acquisition ${CMAKE_CURRENT_LIST_DIR}/AcquisitionBench.cpp DEPS cvn_bench_ratios cvn_acquisition
  cvn_test_scanner)
