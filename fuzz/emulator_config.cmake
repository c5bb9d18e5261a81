# The emulated instrument's configuration file and the coupon it describes.
zant_fuzz(emulator_config ${CMAKE_CURRENT_SOURCE_DIR}/emulator_config.cpp DEPS zant_emulator)
