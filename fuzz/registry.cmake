zant_fuzz(fuzz_registry ${CMAKE_CURRENT_LIST_DIR}/registry.cpp DEPS zant_platform)
