# The Board menu's commands on many tests: a multi-item edit and a paste of 1000 tests.
zant_bench(bench_boardcommands ${CMAKE_CURRENT_LIST_DIR}/BoardCommandsBench.cpp DEPS zant_app)
