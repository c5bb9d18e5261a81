# Remote command lines as the controller sends them, cut into fields and served by the remote
# control against a station stub (no socket, no Qt).
zant_fuzz(remote_command ${CMAKE_CURRENT_LIST_DIR}/remote_command.cpp DEPS zant_model zant_foundation Wirebridge)
target_sources(remote_command PRIVATE
    ${PROJECT_SOURCE_DIR}/app/remote/OrvinSocket.cpp
    ${PROJECT_SOURCE_DIR}/app/remote/RemoteControl.cpp
    ${PROJECT_SOURCE_DIR}/app/remote/RemotePrompt.cpp
    ${PROJECT_SOURCE_DIR}/app/remote/RemoteSettings.cpp
    ${PROJECT_SOURCE_DIR}/app/remote/ZantTCPIPSocket.cpp)
target_include_directories(remote_command PRIVATE ${PROJECT_SOURCE_DIR})
