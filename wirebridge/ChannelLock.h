#pragma once
// The one lock of the channel. Usable with std::lock_guard; never held across a socket call,
// a sleep, a file write or a wait for a thread.
#include <mutex>

class CChannelLock
{
public:
    CChannelLock();
    virtual ~CChannelLock();
    CChannelLock(const CChannelLock&) = delete;
    CChannelLock& operator=(const CChannelLock&) = delete;

    void lock() { m_Section.lock(); }
    void unlock() { m_Section.unlock(); }

private:
    std::mutex m_Section;
};
