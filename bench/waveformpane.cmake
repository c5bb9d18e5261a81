# The waveform pane's update of a compensated differential test with 50 and 5000 overlays:
# the display model rebuilt, and the rebuild with the paint of a 1280 x 800 pane.
zant_bench(bench_waveformpane ${CMAKE_CURRENT_LIST_DIR}/WaveformPaneBench.cpp DEPS zant_app)
