#pragma once
// One row of the remote command table: the command's name, its handler, whether its reply
// is sent later by the test routine, and its token count (the name plus its arguments).
#include <string>
#include <vector>

class CRemoteControl;

using TcpipHandler = void (CRemoteControl::*)(const std::vector<std::string>& request, std::vector<std::string>& reply,
                                              int& deferred);

struct TCPIPHandlerDataStruct
{
    const char* pszCommand;
    TcpipHandler pHandler;
    int nDeferred;   // 1: the reply is sent after the test has run
    int nTokenCount; // fields of the request, the command name included
};
