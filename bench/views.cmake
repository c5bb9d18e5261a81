# The list panes: a board of 1000 tests in the test list and a click on it; a datalog of a
# million records in the datalog pane (open, paint, scroll, grouping, select all, deletes,
# an appended board, CSV export, peak memory).
zant_bench(bench_views ${CMAKE_CURRENT_LIST_DIR}/ViewsBench.cpp DEPS zant_app)
