# Evaluation of a measured trace by each kind of test, and the test-region finder on a trace
# that has no region.
zant_bench(bench_evaluation ${CMAKE_CURRENT_LIST_DIR}/EvaluationBench.cpp DEPS zant_model)
