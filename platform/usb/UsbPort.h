#pragma once
// The port below the instrument transport: one USB device with a bulk OUT and a bulk IN pipe.
// The libusb backend drives the real instrument; the emulated instrument implements the same
// port in-process. The transport sees only this interface.
//
// Contract of every backend:
// - Open takes the first matching device in the platform's order and never tries a second one;
//   false when there is none or it cannot be opened or claimed.
// - Every transfer has a finite time-out (milliseconds, never 0 = "wait for ever"); a time-out
//   is a failed transfer. nTransferred always reports what actually moved.
// - Flush discards whatever the device has queued on a pipe, in bounded time.
#include <cstdint>

// The byte of the transfers; the same type as the program's BYTE.
using BYTE = std::uint8_t;

class IUsbPort
{
public:
    static constexpr BYTE kPipeOut = 0x01; // host to instrument
    static constexpr BYTE kPipeIn = 0x81;  // instrument to host

    virtual ~IUsbPort() = default;

    // Opens and claims the first matching device; closes whatever was open before.
    virtual bool Open() = 0;
    // Releases the device; harmless when closed.
    virtual void Close() = 0;
    // True while a device is open and its interface claimed.
    virtual bool IsOpen() const = 0;

    // One bulk transfer of nLength bytes. True only when the transfer completed without error
    // or time-out (a short read is still true: nTransferred tells how much arrived).
    virtual bool BulkWrite(BYTE byEndpoint, const BYTE* pData, int nLength, int& nTransferred, unsigned nTimeoutMs) = 0;
    virtual bool BulkRead(BYTE byEndpoint, BYTE* pData, int nLength, int& nTransferred, unsigned nTimeoutMs) = 0;

    // Discards pending data of one pipe.
    virtual void Flush(BYTE byEndpoint) = 0;
};
