# One measurement of each test type on the emulated coupon (the driver's own time), the
# calibration conversion, and the transfers of an initialisation with a complete table.
zant_bench(bench_measure ${CMAKE_CURRENT_LIST_DIR}/MeasureBench.cpp DEPS zant_instrument zant_emulator)
