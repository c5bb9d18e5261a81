/*
 * Asks the system about one socket in two ways: the probe turns the returned events into 0 or 1
 * flags or an error code, while the wait also listens to the wake-up descriptor and drains it
 * before returning.
 */
#include "wirebridge/SocketWait.h"

#include "wirebridge/ChannelErrors.h"

#include <cerrno>
#include <poll.h>
#include <time.h>
#include <unistd.h>

SSocketStatus ProbeSocket(int nSocket, long nMicroseconds)
{
    SSocketStatus status;
    if (nSocket < 0)
    {
        status.nError = kWsaNotSocket;
        return status;
    }
    pollfd fd{nSocket, POLLIN | POLLOUT | POLLPRI, 0};
    // nMicroseconds must stay below 1000000, because ppoll rejects a nanosecond field of a full
    // second or more.
    const timespec timeout{0, nMicroseconds * 1000};
    const int n = ::ppoll(&fd, 1, &timeout, nullptr);
    if (n < 0)
    {
        status.nError = WsaErrorFromErrno(errno);
        return status;
    }
    if (fd.revents & POLLNVAL)
    {
        status.nError = kWsaNotSocket;
        return status;
    }
    status.nWritable = (fd.revents & POLLOUT) ? 1 : 0;
    status.nReadable = (fd.revents & POLLIN) ? 1 : 0;
    status.nException = (fd.revents & (POLLERR | POLLPRI)) ? 1 : 0;
    return status;
}

short WaitForSocket(int nSocket, short nEvents, int nWakeDescriptor, int nMilliseconds)
{
    // poll skips entries with a negative descriptor, so an unused socket or a missing pipe needs
    // no separate code path.
    pollfd fds[2] = {{nSocket >= 0 && nEvents ? nSocket : -1, nEvents, 0}, {nWakeDescriptor, POLLIN, 0}};
    const int n = ::poll(fds, 2, nMilliseconds);
    if (n <= 0)
        return 0;
    if (nWakeDescriptor >= 0 && (fds[1].revents & POLLIN))
    {
        char buf[64];
        // Several wake-ups may have piled up, and one left behind would end the next wait at once.
        // The loop relies on a non-blocking descriptor; a blocking one would hang here once empty.
        while (::read(nWakeDescriptor, buf, sizeof buf) > 0)
        {
        }
    }
    return fds[0].revents;
}
