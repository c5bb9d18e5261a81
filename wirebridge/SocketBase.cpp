/*
 * Resets the calling thread's socket error before a derived class's members are built.
 */
#include "wirebridge/SocketBase.h"

#include "wirebridge/ChannelErrors.h"

CSocketBase::CSocketBase()
{
    SetLastWsaError(0);
}

CSocketBase::~CSocketBase() = default;
