# Round trip of a remote query through the whole program: the controller's line, the station's
# message channel, its 250 ms poll, the dispatch and the reply.
if(TARGET Zant32 AND TARGET zant_e2e_harness)
    zant_bench(bench_e2e_remote ${CMAKE_CURRENT_LIST_DIR}/e2e_remote.cpp DEPS zant_e2e_harness)
    target_compile_definitions(bench_e2e_remote PRIVATE ZANT32_PATH="$<TARGET_FILE:Zant32>")
    add_dependencies(bench_e2e_remote Zant32)
endif()
