// Reads waveform records one after the other, as a waveform file holds them, through the
// program's own archive. A record either loads whole or throws CArchiveException and leaves
// the waveform as it was; whatever loaded stores and reads back the same.
#include "foundation/Archive.h"
#include "model/Waveform.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
bool Same(const CWaveform& a, const CWaveform& b)
{
    if (a.m_nKind != b.m_nKind || a.m_bValid != b.m_bValid || a.m_nSerialNumber != b.m_nSerialNumber ||
        a.m_strSystem != b.m_strSystem || a.m_nCalStatus != b.m_nCalStatus)
        return false;
    // Compare the bytes, so that NaN samples compare equal to themselves.
    auto sameTrace = [](const auto& p, const auto& q)
    {
        if (!p || !q)
            return !p && !q;
        return std::string(reinterpret_cast<const char*>(p->data()), sizeof(*p)) ==
               std::string(reinterpret_cast<const char*>(q->data()), sizeof(*q));
    };
    return sameTrace(a.m_pWaveA, b.m_pWaveA) && sameTrace(a.m_pWaveB, b.m_pWaveB) &&
           sameTrace(a.m_pWaveEven, b.m_pWaveEven);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CArchive ar(std::string(reinterpret_cast<const char*>(data), size), "fuzz.zvf");
    CWaveform wf;
    while (ar.BytesRemaining() > 0)
    {
        const CWaveform before = wf;
        try
        {
            wf.Serialize(ar);
        }
        catch (const CArchiveException&)
        {
            if (!Same(wf, before))
                std::abort();
            break;
        }
        CWaveform::Trace display;
        wf.GetDisplayData(display);
        wf.GetDisplayData();

        CArchive out("fuzz.zvf");
        wf.Serialize(out);
        CArchive in(out.GetBuffer(), "fuzz.zvf");
        CWaveform back;
        back.Serialize(in);
        if (!Same(back, wf) || in.BytesRemaining() != 0)
            std::abort();
    }
    return 0;
}
