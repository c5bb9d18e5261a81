# The datalog reader and the upgrade of old datalogs. The fuzz build has no Qt: the datalog's
# file code is compiled here directly.
zant_fuzz(fuzz_datalog ${CMAKE_CURRENT_LIST_DIR}/datalog.cpp DEPS zant_model zant_foundation)
set(_datalog_dir ${PROJECT_SOURCE_DIR}/app/document)
target_sources(fuzz_datalog PRIVATE
    ${_datalog_dir}/DatalogLine.cpp ${_datalog_dir}/DatalogInfo.cpp ${_datalog_dir}/DatalogFile.cpp
    ${_datalog_dir}/DatalogUpgrade.cpp ${_datalog_dir}/DatalogColumns.cpp)
