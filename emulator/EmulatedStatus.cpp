/*
 * Turns the status fields into the byte block sent to the host, low byte first and without gaps.
 * Encode appends them through a chained writer that builds wider integers from narrower ones, so
 * the order of the calls is the layout and moving one shifts the bytes after it.
 */
#include "emulator/EmulatedStatus.h"

namespace
{
class CWriter
{
public:
    // Holds a reference, so the vector must outlive the writer.
    explicit CWriter(std::vector<BYTE>& out) : m_out(out) {}
    CWriter& U8(unsigned v)
    {
        m_out.push_back(static_cast<BYTE>(v & 0xFF));
        return *this;
    }
    CWriter& U16(unsigned v) { return U8(v).U8(v >> 8); }
    CWriter& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    CWriter& U64(std::uint64_t v)
    {
        return U32(static_cast<std::uint32_t>(v)).U32(static_cast<std::uint32_t>(v >> 32));
    }

private:
    std::vector<BYTE>& m_out;
};
} // namespace

std::vector<BYTE> CEmulatedStatus::Encode(BYTE byRelays, BYTE byLeds) const
{
    std::vector<BYTE> block;
    CWriter w(block);
    w.U8(m_byFirst).U16(m_wHardwareRevision).U16(m_wFirmwareRevision).U16(m_wMinSampleIntervalFs);
    // The cast keeps the two's complement bits of a negative temperature: -500 is sent as 0xFE0C.
    w.U16(m_wMaxDataPoints).U32(m_dwSecondsCounter).U16(static_cast<std::uint16_t>(m_nTemperatureCenti));
    w.U8(m_byErrorCount).U32(m_dwStepCalCounter);
    w.U16(m_wBaselineStep).U16(m_wBaselineStart).U16(m_wBaselineEnd);
    w.U16(m_wIncidentStep).U16(m_wIncidentStart).U16(m_wIncidentEnd);
    w.U16(m_wBaselineDAC1).U16(m_wStepEvalCount).U16(m_wStepCalCount);
    w.U8(byRelays).U8(byLeds).U8(m_byOversamples);
    w.U8(m_byMainPresent).U8(m_byMainDataClean).U8(m_byMainMirrorClean).U8(m_byMainDataEqualsMirror);
    w.U16(m_wMainDataRecCtr).U16(m_wMainMirrorRecCtr);
    w.U8(m_byRelayPresent).U8(m_byRelayDataClean).U8(m_byRelayMirrorClean).U8(m_byRelayDataEqualsMirror);
    w.U16(m_wRelayDataRecCtr).U16(m_wRelayMirrorRecCtr);
    w.U16(m_wBoardSerial).U64(static_cast<std::uint64_t>(m_tCommission));
    if (m_wHardwareRevision == 9)
    {
        w.U8(m_byAutocal).U16(m_wBaselineDAC2).U32(m_dwBaselineCalCounter);
        w.U16(m_wLevelEvalCount).U16(m_wBaselineCalCount).U16(m_wBaselineLevel);
    }
    // Applied last, so it overrides the revision's own length; 0 gives an empty block, for which
    // Answer queues nothing.
    if (m_nLength >= 0)
        block.resize(static_cast<std::size_t>(m_nLength), 0);
    return block;
}
