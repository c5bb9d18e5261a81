# Import of a long exchange file: 1000 setup blocks of every element, with and without the log.
zant_bench(bench_xmlimport ${CMAKE_CURRENT_LIST_DIR}/XmlImportBench.cpp DEPS zant_model)
