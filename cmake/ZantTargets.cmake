# Common compile settings of every target of the project.
set(ZANT_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)

if(ZANT_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
    # The leak checker of this compiler misreads the dynamic TLS of libraries that are loaded
    # late, and Qt's printer-support plugin loads the printing system's library with a tree of
    # TLS-holding libraries behind it: the checker's tracer then crashes at exit after any print
    # scene. Loaded with the program, that tree's TLS is part of the static block instead.
    find_library(ZANT_CUPS_LIBRARY NAMES libcups.so.2 cups)
    if(ZANT_CUPS_LIBRARY)
        string(APPEND CMAKE_EXE_LINKER_FLAGS " -Wl,--push-state,--no-as-needed ${ZANT_CUPS_LIBRARY} -Wl,--pop-state")
    endif()
endif()

if(ZANT_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# zant_layer_library(<name> [RECURSE] [DEPS ...] [EXCLUDE regex...]): a static library of every
# .cpp in the folder (and its subfolders with RECURSE).
function(zant_layer_library name)
    cmake_parse_arguments(ARG "RECURSE" "" "DEPS;EXCLUDE" ${ARGN})
    if(ARG_RECURSE)
        file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
        file(GLOB_RECURSE _hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    else()
        file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
        file(GLOB _hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    endif()
    foreach(ex ${ARG_EXCLUDE})
        list(FILTER _srcs EXCLUDE REGEX "${ex}")
    endforeach()
    if(_srcs)
        add_library(${name} STATIC ${_srcs} ${_hdrs})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
        target_compile_options(${name} PRIVATE ${ZANT_WARNINGS})
        if(ARG_DEPS)
            target_link_libraries(${name} PUBLIC ${ARG_DEPS})
        endif()
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
        if(ARG_DEPS)
            target_link_libraries(${name} INTERFACE ${ARG_DEPS})
        endif()
    endif()
endfunction()

# zant_test(<name> [RECURSE] DEPS ...): one GoogleTest program of every .cpp in the folder (and
# its subfolders with RECURSE, which then include their shared headers by the folder's path).
function(zant_test name)
    cmake_parse_arguments(ARG "QT;RECURSE" "" "DEPS" ${ARGN})
    if(ARG_RECURSE)
        file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    else()
        file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    endif()
    if(NOT _srcs)
        return()
    endif()
    add_executable(${name} ${_srcs})
    target_compile_options(${name} PRIVATE ${ZANT_WARNINGS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    if(ARG_RECURSE)
        target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} zant_testsupport GTest::gtest GTest::gmock)
    target_compile_definitions(${name} PRIVATE ZANT_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
    # The test main points the settings, the data folder, the USB backend and the Qt platform
    # at test values.
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
