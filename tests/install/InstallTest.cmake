# Installs the build into a temporary prefix and starts the installed program offscreen: it
# must find its library and run until it ends itself after its window picture.
#   -DBUILD_DIR=<build tree> -DWORK_DIR=<scratch folder>
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/home")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${WORK_DIR}/prefix"
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
foreach(f bin/Zant32 share/applications/zant32.desktop share/mime/packages/zant32.xml
          share/icons/hicolor/scalable/apps/zant32.svg)
    if(NOT EXISTS "${WORK_DIR}/prefix/${f}")
        message(FATAL_ERROR "not installed: ${f}")
    endif()
endforeach()
file(GLOB libs "${WORK_DIR}/prefix/lib*/libWirebridge.so*")
if(NOT libs)
    message(FATAL_ERROR "libWirebridge.so not installed")
endif()
# A station past its first use, without a link to connect to, so no question waits for an answer.
string(CONCAT settings "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Orvin\\Orvin VIDOZ9i\\Settings]\r\n"
       "\"UserIsAVirgin\"=dword:00000000\r\n\"TCPIPEnabled\"=dword:00000000\r\n"
       "\"CalDueWarningDaya\"=dword:00000000\r\n\"RelayEOLWarningPercent\"=dword:00000000\r\n")
file(WRITE "${WORK_DIR}/settings.reg" "${settings}")
# The library is found through the run path alone.
execute_process(COMMAND "${CMAKE_COMMAND}" -E env
                    QT_QPA_PLATFORM=offscreen ZANT_USB=emulator HOME=${WORK_DIR}/home
                    XDG_RUNTIME_DIR=${WORK_DIR}/home XDG_CONFIG_HOME=${WORK_DIR}/home/.config
                    ZANT_REGISTRY_FILE=${WORK_DIR}/settings.reg LD_LIBRARY_PATH=
                    "${WORK_DIR}/prefix/bin/Zant32" --grab-window=${WORK_DIR}/shot.png --grab-delay=500
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out TIMEOUT 120)
if(NOT rc EQUAL 0 OR NOT EXISTS "${WORK_DIR}/shot.png")
    message(FATAL_ERROR "the installed program did not run (${rc}):\n${out}")
endif()
