# The datalog pane's printout of a million records: printed to PDF (time, peak memory, pages)
# and its preview opened, with a later page and the last page shown.
zant_bench(bench_printing ${CMAKE_CURRENT_LIST_DIR}/PrintingBench.cpp DEPS zant_app)
