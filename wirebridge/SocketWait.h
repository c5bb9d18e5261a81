#pragma once
// The worker's two ways of looking at a socket: a short probe that counts what the socket is
// ready for, and the wait of one tick on the socket and on the caller's wake-up pipe.

struct SSocketStatus
{
    int nWritable = 0;
    int nReadable = 0;
    int nException = 0;
    int nError = 0; // socket error code when the probe itself failed, else 0
};

// ProbeSocket: readiness of the socket after waiting at most the given microseconds.
SSocketStatus ProbeSocket(int nSocket, long nMicroseconds);

// Waits at most nMilliseconds for the events (POLLIN, POLLOUT) on the socket or for a wake-up
// from the caller; a socket below 0 or no events waits on the wake-up alone. Empties the
// wake-up pipe and gives the socket's returned events (0 when none).
short WaitForSocket(int nSocket, short nEvents, int nWakeDescriptor, int nMilliseconds);
