# Import of a long exchange file: 1000 setup blocks of every element, with and without the log;
# 10,000 blocks through the document and saved as a board, with and without the trace.
zant_bench(bench_xmlimport ${CMAKE_CURRENT_LIST_DIR}/XmlImportBench.cpp DEPS zant_app)
