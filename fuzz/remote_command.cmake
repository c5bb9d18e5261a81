# Remote command lines as the controller sends them, cut into fields and served by the remote
# control against a station stub (no socket, no Qt).
zant_fuzz(remote_command ${CMAKE_CURRENT_LIST_DIR}/remote_command.cpp DEPS zant_app_files)
