# Smoothing of an acquired trace and the display data of a differential acquisition.
zant_bench(bench_signal_maths ${CMAKE_CURRENT_LIST_DIR}/SignalMathsBench.cpp DEPS zant_model)
