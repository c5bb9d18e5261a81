# Round trips of a remote query through the station's remote control: the controller's
# server on 127.0.0.1, libWirebridge.so as the station's client, the 250 ms remote-control
# tick, dispatch and reply. Needs the program's library (the Qt parts).
if(TARGET zant_app)
    zant_bench(bench_remote ${CMAKE_CURRENT_LIST_DIR}/remote_roundtrip.cpp DEPS zant_app Wirebridge)
endif()
