# The whole read of an XML test-list import: header, trace, blocks and the decided target.
zant_fuzz(fuzz_xml_test_list ${CMAKE_CURRENT_LIST_DIR}/xmltestlist.cpp DEPS zant_app_files)
