# The board file, the board snapshot and the waveform file, through the readers the program
# opens them with (the program's Qt-free file code, without the Qt program around it).
zant_fuzz(fuzz_board_archive ${CMAKE_CURRENT_LIST_DIR}/BoardFilesFuzz.cpp DEPS zant_app_files)
zant_fuzz(fuzz_board_snapshot ${CMAKE_CURRENT_LIST_DIR}/BoardFilesFuzz.cpp DEPS zant_app_files)
target_compile_definitions(fuzz_board_snapshot PRIVATE ZANT_FUZZ_SNAPSHOT)
zant_fuzz(fuzz_waveform_file ${CMAKE_CURRENT_LIST_DIR}/BoardFilesFuzz.cpp DEPS zant_app_files)
target_compile_definitions(fuzz_waveform_file PRIVATE ZANT_FUZZ_WAVEFORM)
