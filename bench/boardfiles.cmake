# Opening and saving a board of 1000 tests and a snapshot of 1000 measured differential tests.
zant_bench(bench_boardfiles ${CMAKE_CURRENT_LIST_DIR}/BoardFilesBench.cpp DEPS zant_model zant_foundation)
target_sources(bench_boardfiles PRIVATE
    ${PROJECT_SOURCE_DIR}/app/document/BoardArchive.cpp
    ${PROJECT_SOURCE_DIR}/app/document/CouponTestFixture.cpp
    ${PROJECT_SOURCE_DIR}/app/document/WaveformFile.cpp)
