#pragma once
// Base of the channel: a new channel starts with the thread's last socket error cleared.
class CSocketBase
{
public:
    CSocketBase();
    virtual ~CSocketBase();
};
