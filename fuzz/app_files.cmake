# The program's own text files: language files and colour-scheme files.
zant_fuzz(fuzz_language_file ${CMAKE_CURRENT_LIST_DIR}/LanguageFileFuzz.cpp DEPS zant_app_files)
zant_fuzz(fuzz_colour_scheme ${CMAKE_CURRENT_LIST_DIR}/ColourSchemeFuzz.cpp DEPS zant_app_files)
