// Arbitrary bytes as the instrument's answers: the first byte picks how the rest is cut into IN
// transfers; the command set runs open, status, acquisition, edge search and memory commands
// on them. Also the status block parse of the whole input.
#include "foundation/Prompt.h"
#include "instrument/TDRUSB.h"

#include <algorithm>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
// A port whose IN pipe delivers the fuzz input in chunks; writes always succeed.
class CFuzzPort : public IUsbPort
{
public:
    CFuzzPort(const std::uint8_t* pData, std::size_t nSize) : m_pData(pData), m_nSize(nSize) {}

    bool Open() override { return m_bOpen = true; }
    void Close() override { m_bOpen = false; }
    bool IsOpen() const override { return m_bOpen; }
    bool BulkWrite(BYTE, const BYTE*, int nLength, int& nTransferred, unsigned) override
    {
        nTransferred = nLength;
        return true;
    }
    bool BulkRead(BYTE, BYTE* pData, int nLength, int& nTransferred, unsigned) override
    {
        nTransferred = 0;
        if (m_nPos >= m_nSize)
            return false;
        std::size_t nChunk = 1 + m_pData[m_nPos++] * 3u;
        nChunk = std::min({nChunk, m_nSize - m_nPos, static_cast<std::size_t>(nLength)});
        std::copy(m_pData + m_nPos, m_pData + m_nPos + nChunk, pData);
        m_nPos += nChunk;
        nTransferred = static_cast<int>(nChunk);
        return true;
    }
    void Flush(BYTE) override {}

private:
    const std::uint8_t* m_pData;
    std::size_t m_nSize;
    std::size_t m_nPos = 0;
    bool m_bOpen = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    static CSilentPrompt prompt;
    CPrompt::Install(&prompt);

    CZantHardwareStatus status;
    status.Parse(std::vector<BYTE>(pData, pData + nSize), 1700000000);
    std::vector<std::string> lines;
    status.GetReportLines(lines, 1700000000);

    CTDRUSB dev(std::make_shared<CFuzzPort>(pData, nSize));
    dev.GetHardwareStatus(TRUE)->GetReportLines(lines, 1700000000);
    std::vector<double> trace;
    int nWordA = 0, nRef = 0;
    dev.Acquire(trace, &nWordA, &nRef, 251, 1e-9, 8, TRUE);
    double dEdge = 0;
    dev.SearchEdge(0, 10e-9, 1e-12, &dEdge);
    BYTE buf[40];
    dev.ReadMemory(buf, sizeof(buf), 0, FALSE);
    std::int64_t t = 0;
    dev.ReadMemoryTime(t, 8, TRUE);
    dev.WriteMemory(buf, sizeof(buf), 0, FALSE);
    dev.StoreMemoryBank(TRUE);
    dev.Ping();
    CPrompt::Install(nullptr);
    return 0;
}
