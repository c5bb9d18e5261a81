# Request/reply round trips through libWirebridge.so against an echo peer on 127.0.0.1.
zant_bench(bench_wirebridge ${CMAKE_CURRENT_LIST_DIR}/wirebridge_roundtrip.cpp DEPS Wirebridge)
