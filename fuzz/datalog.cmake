# The datalog reader and the upgrade of old datalogs. The fuzz build has no Qt: the datalog's
# file code comes from the program's Qt-free library.
zant_fuzz(fuzz_datalog ${CMAKE_CURRENT_LIST_DIR}/datalog.cpp DEPS zant_app_files)
