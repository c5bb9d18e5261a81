# The receive framing of libWirebridge.so, fed random chunkings of random bytes.
zant_fuzz(wirebridge_framing ${CMAKE_CURRENT_LIST_DIR}/wirebridge_framing.cpp DEPS wirebridge_lineframer)
