# The test loop's own cost per test on boards of 500 and 5000 tests: measurement through the driver
# (the emulated instrument's time taken out), evaluation, history, group spreads, the
# board's datalog lines and the hints, minimum durations set aside.
zant_bench(bench_testloop ${CMAKE_CURRENT_LIST_DIR}/TestLoopBench.cpp DEPS zant_app zant_emulator)
