# The datalog of a busy station: a million records, read, a board deleted from the middle,
# and the upgrade of a file of version 18.05.
zant_bench(bench_datalog ${CMAKE_CURRENT_LIST_DIR}/DatalogBench.cpp DEPS zant_app_files)
