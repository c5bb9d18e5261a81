# Opening the test setup editor (single-item and multi-item) and the structure selector with
# all its pictures, on the offscreen platform.
zant_bench(bench_editor ${CMAKE_CURRENT_LIST_DIR}/EditorBench.cpp DEPS zant_app)
