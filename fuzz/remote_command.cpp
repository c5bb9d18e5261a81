// Feeds one received line (as the channel frames it: no line feed inside) to the remote
// control: the line is cut into fields and served against a station stub. Checks that every
// request gets a reply of its own command field and "NoError" or "Error", except a test
// command that was accepted, which owes its reply; and that the current test stays in range.
// Input: 1 byte of station state, then the line.
#include "app/remote/RemoteControl.h"
#include "app/remote/ZantTCPIPSocket.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

void Check(bool bCondition)
{
    if (!bCondition)
        std::abort();
}

class CStubStation : public IRemoteStation
{
public:
    explicit CStubStation(std::uint8_t nState) : m_nState(nState) {}
    int GetTotalTests() const override { return m_nState & 3; }
    int GetCurrentTest() const override { return m_nCurrent; }
    void SelectTest(int nTest) override
    {
        Check(nTest >= 0 && nTest < GetTotalTests());
        m_nCurrent = nTest;
    }
    bool IsDemonstrationMode() const override { return (m_nState & 4) != 0; }
    bool IsInstrumentPresent() override { return (m_nState & 8) != 0; }
    std::string GetSerialNumberText() override { return "42"; }
    std::string GetModelName() const override { return "VIDOZ9i"; }
    std::string GetProductVersion() const override { return "01.00.00.00"; }
    bool GetAutolog() const override { return false; }
    void SetAutolog(bool) override {}
    int GetAutoAdvance() const override { return 0; }
    void SetAutoAdvance(int nMode) override { Check(nMode >= 0 && nMode <= 2); }
    bool IsModified() const override { return (m_nState & 16) != 0; }
    ERemoteLoad LoadBoardFile(const std::string&) override { return ERemoteLoad::LoadError; }
    ERemoteTestStart StartRemoteTest() override
    {
        return (m_nState & 32) ? ERemoteTestStart::Started : ERemoteTestStart::NotReady;
    }
    bool DatalogNow(const SRemoteBoardInfo&, std::string& strError) override
    {
        strError = "Failed to open file -\n'x.zlf'";
        return (m_nState & 64) != 0;
    }

private:
    std::uint8_t m_nState;
    int m_nCurrent = -1;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    if (nSize < 1 || nSize > 2048)
        return 0;
    std::string line(reinterpret_cast<const char*>(pData + 1), nSize - 1);
    for (char& c : line)
        if (c == '\n' || c == '\0')
            c = ' ';
    CStubStation station(pData[0]);
    CRemoteControl control(station);
    std::vector<std::string> request;
    CZantTCPIPSocket::SplitLine(line, request);
    const std::vector<std::string> reply = control.ServeRequest(request);
    if (request.empty())
    {
        Check(reply.empty());
        return 0;
    }
    if (reply.empty())
    {
        Check(control.IsTestReplyOwed());
        return 0;
    }
    Check(!control.IsTestReplyOwed());
    Check(reply.size() >= 2 && reply[0] == request[0]);
    Check(reply[1] == "NoError" || reply[1] == "Error");
    for (const std::string& field : reply)
        Check(field.find('\n') == std::string::npos);
    Check(station.GetCurrentTest() < station.GetTotalTests());
    return 0;
}
