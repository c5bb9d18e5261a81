# The waveform and the test group records of board and waveform files.
zant_fuzz(fuzz_waveform_record ${CMAKE_CURRENT_LIST_DIR}/WaveformRecordFuzz.cpp DEPS zant_model)
zant_fuzz(fuzz_group_record ${CMAKE_CURRENT_LIST_DIR}/GroupRecordFuzz.cpp DEPS zant_model)
