/*
 * Constructs and destroys the channel's lock, which starts out unlocked.
 */
#include "wirebridge/ChannelLock.h"

CChannelLock::CChannelLock() = default;

CChannelLock::~CChannelLock() = default;
