# The datalog of a busy station: a million records, read, a board deleted from the middle,
# and the upgrade of a file of version 18.05.
zant_bench(bench_datalog ${CMAKE_CURRENT_LIST_DIR}/DatalogBench.cpp DEPS zant_model zant_foundation)
set(_datalog_dir ${PROJECT_SOURCE_DIR}/app/document)
target_sources(bench_datalog PRIVATE
    ${_datalog_dir}/DatalogLine.cpp ${_datalog_dir}/DatalogInfo.cpp ${_datalog_dir}/DatalogFile.cpp
    ${_datalog_dir}/DatalogUpgrade.cpp ${_datalog_dir}/DatalogColumns.cpp)
