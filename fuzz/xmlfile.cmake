zant_fuzz(xmlfile ${CMAKE_CURRENT_SOURCE_DIR}/xmlfile.cpp DEPS zant_foundation)
