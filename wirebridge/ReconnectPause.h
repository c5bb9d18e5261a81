#pragma once
// The client's pause before it connects again after a connection that ended before anything
// was received (a controller that accepts and closes at once): none before the first such
// connection, then one poll tick, doubling with each further one up to two seconds, so the
// churn costs a few attempts a second and a controller that comes back is found within
// about two seconds. A connection that received anything starts the count again.
#include "wirebridge/ChannelWorker.h"

inline constexpr int kMaxReconnectPauseMs = 2000;

// nEmptyConnections: how many connections in a row ended before anything was received.
constexpr int ReconnectPauseMs(int nEmptyConnections)
{
    if (nEmptyConnections <= 0)
        return 0;
    int nPause = kTickMs;
    for (int i = 1; i < nEmptyConnections && nPause < kMaxReconnectPauseMs; ++i)
        nPause *= 2;
    return nPause < kMaxReconnectPauseMs ? nPause : kMaxReconnectPauseMs;
}
