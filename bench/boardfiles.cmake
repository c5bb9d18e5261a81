# Opening and saving a board of 1000 tests and a snapshot of 1000 measured differential tests.
zant_bench(bench_boardfiles ${CMAKE_CURRENT_LIST_DIR}/BoardFilesBench.cpp DEPS zant_app_files)
