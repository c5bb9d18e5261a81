# The instrument object brought into use on arbitrary memory bank contents.
zant_fuzz(instrument_memory ${CMAKE_CURRENT_SOURCE_DIR}/instrument_memory.cpp DEPS zant_instrument zant_emulator)
