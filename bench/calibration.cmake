# The calibration dialog's own time for a calibration of both pairs (42 measurements, the
# validation and the save) and a check over every row, on the emulated instrument with its
# time taken out; the USB exchanges of the save; the share of painting the dialog.
zant_bench(bench_calibration ${CMAKE_CURRENT_LIST_DIR}/CalibrationBench.cpp DEPS zant_app zant_emulator)
