# The program's own text files: language files and colour-scheme files.
zant_fuzz(fuzz_language_file ${CMAKE_CURRENT_LIST_DIR}/LanguageFileFuzz.cpp DEPS zant_foundation)
target_sources(fuzz_language_file PRIVATE ${PROJECT_SOURCE_DIR}/app/LanguageFile.cpp)
zant_fuzz(fuzz_colour_scheme ${CMAKE_CURRENT_LIST_DIR}/ColourSchemeFuzz.cpp DEPS zant_foundation)
target_sources(fuzz_colour_scheme PRIVATE ${PROJECT_SOURCE_DIR}/app/views/ColorListArr.cpp
    ${PROJECT_SOURCE_DIR}/app/AppSettings.cpp)
