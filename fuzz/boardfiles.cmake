# The board file, the board snapshot and the waveform file, through the readers the program
# opens them with (compiled here from their sources, without the Qt program around them).
set(_boardfiles_sources
    ${PROJECT_SOURCE_DIR}/app/document/BoardArchive.cpp
    ${PROJECT_SOURCE_DIR}/app/document/CouponTestFixture.cpp
    ${PROJECT_SOURCE_DIR}/app/document/WaveformFile.cpp)
zant_fuzz(fuzz_board_archive ${CMAKE_CURRENT_LIST_DIR}/BoardFilesFuzz.cpp DEPS zant_model zant_foundation)
target_sources(fuzz_board_archive PRIVATE ${_boardfiles_sources})
zant_fuzz(fuzz_board_snapshot ${CMAKE_CURRENT_LIST_DIR}/BoardFilesFuzz.cpp DEPS zant_model zant_foundation)
target_sources(fuzz_board_snapshot PRIVATE ${_boardfiles_sources})
target_compile_definitions(fuzz_board_snapshot PRIVATE ZANT_FUZZ_SNAPSHOT)
zant_fuzz(fuzz_waveform_file ${CMAKE_CURRENT_LIST_DIR}/BoardFilesFuzz.cpp DEPS zant_model zant_foundation)
target_sources(fuzz_waveform_file PRIVATE ${_boardfiles_sources})
target_compile_definitions(fuzz_waveform_file PRIVATE ZANT_FUZZ_WAVEFORM)
