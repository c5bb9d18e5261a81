# The impedance plot: a full 1280x800 frame with 50 and with 5000 overlays, and a replay of
# 200 mouse events dragging a cursor. With --png=DIR it writes its scenes as pictures instead.
zant_bench(bench_plot ${CMAKE_CURRENT_LIST_DIR}/PlotBench.cpp DEPS zant_app)
