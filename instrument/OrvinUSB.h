#pragma once
// The lowest layer of the instrument driver: finds the instrument, opens it and moves data over
// its two bulk pipes: a 64-byte command packet out, a 64-byte reply in, and larger blocks
// either way, rounded up to whole 64-byte packets. It knows nothing of what the bytes mean.
//
// Every transfer has a finite time-out; a transfer that fails or times out is followed by
// draining the IN pipe, so a late answer never passes for the reply to the next command.
// Failures are reported by results only.
#include "foundation/Types.h"
#include "platform/usb/UsbPort.h"

#include <memory>
#include <vector>

class COrvinUSB
{
public:
    static constexpr int kPacketSize = 64;
    // Time-outs of the transfers, chosen by the work the instrument does before it answers.
    static constexpr unsigned kCommandTimeoutMs = 1000; // plain commands and their replies
    static constexpr unsigned kBlockTimeoutMs = 3000;   // blocks: plus per-packet time below
    static constexpr unsigned kPerPacketTimeoutMs = 2;
    static constexpr unsigned kStoreTimeoutMs = 15000; // writing a memory bank to permanent store

    // No port: an instrument that is never found.
    explicit COrvinUSB(std::shared_ptr<IUsbPort> port);
    virtual ~COrvinUSB();
    COrvinUSB(const COrvinUSB&) = delete;
    COrvinUSB& operator=(const COrvinUSB&) = delete;

    // Opens the device and brings the instrument into use (the command set's open sequence).
    virtual BOOL Open() = 0;
    // Releases the device; harmless on a closed object.
    virtual void Close();
    virtual BOOL IsOpen() const;
    // Reconnects when needed and asks the instrument whether it is alive; closes the object
    // when it does not answer.
    virtual BOOL Ping();

    // Finds and opens the first matching device and discards what its pipes still hold.
    BOOL OpenDevice();

    // One exchange: m_byCommand out, one whole 64-byte reply into m_byReply.
    BOOL Transact(unsigned nTimeoutMs = kCommandTimeoutMs);
    // One bulk write of the block, filled up with zeros to the next multiple of 64.
    BOOL WriteBlock(const std::vector<BYTE>& block);
    // One bulk read of n bytes rounded up to 64; out receives the first n. FALSE unless all n
    // bytes arrived (so n = 0 always fails); out is then empty.
    BOOL ReadBlock(int n, std::vector<BYTE>& out, unsigned nTimeoutMs = 0);

    // The time-out of a block of n bytes.
    static unsigned BlockTimeout(int n);
    // n rounded up to whole packets.
    static int RoundUp(int n);

    BYTE m_byCommand[kPacketSize] = {};
    BYTE m_byReply[kPacketSize] = {};
    DWORD m_dwTransferred = 0;

protected:
    // Clears the command packet and sets its code: no stale bytes of an earlier command go out.
    void BeginCommand(BYTE byCode);
    // Writes the 64-byte command packet only (commands that are not answered, or answered by a
    // block). TRUE when all 64 bytes went out.
    BOOL WriteCommand(unsigned nTimeoutMs = kCommandTimeoutMs);
    // Reads one whole 64-byte reply packet into m_byReply.
    BOOL ReadReply(unsigned nTimeoutMs = kCommandTimeoutMs);
    // Closes the port (the steps of Close without the virtual slot).
    void ClosePort();

private:
    BOOL Write(const BYTE* pData, int nLength, unsigned nTimeoutMs);
    BOOL Read(BYTE* pData, int nLength, int nNeeded, unsigned nTimeoutMs);
    void DrainIn();

    std::shared_ptr<IUsbPort> m_pPort;
};
