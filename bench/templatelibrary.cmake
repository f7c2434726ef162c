# A 5,000-node template library stored and loaded as a catalogue stream
# beside QDataStream writing and reading the same fields.
cvn_benchmark(templatelibrary ${CMAKE_CURRENT_LIST_DIR}/TemplateLibraryBench.cpp DEPS cvn_bench_ratios cvn_templates)
