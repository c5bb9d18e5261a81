zant_bench(bench_usb ${CMAKE_CURRENT_LIST_DIR}/usb.cpp DEPS zant_instrument zant_emulator)
