# The import of setup blocks from an exchange file, as the importer loops over them.
zant_fuzz(xmlimport ${CMAKE_CURRENT_SOURCE_DIR}/xmlimport.cpp DEPS zant_model)
