# The test setup record of board and waveform files, and of snapshots, whose records also
# carry the measured waveform: one reader, two targets that differ in the file name alone.
zant_fuzz(fuzz_testsetup_record ${CMAKE_CURRENT_LIST_DIR}/testsetup_record.cpp DEPS zant_model)
zant_fuzz(fuzz_testsetup_record_snapshot ${CMAKE_CURRENT_LIST_DIR}/testsetup_record.cpp DEPS zant_model)
target_compile_definitions(fuzz_testsetup_record_snapshot PRIVATE ZANT_FUZZ_SNAPSHOT=1)
