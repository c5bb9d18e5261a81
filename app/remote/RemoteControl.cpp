/*
 * Turns received command lines into calls on the station and sends back one reply line for each.
 * DispatchRemoteCommand takes a request from the socket, ServeRequest installs a prompt that
 * catches messages, and ServeWithTable finds the handler that fills the reply. A test command is
 * different: its reply is held back through m_bTcpipTestPending and m_strPendingCommand until
 * TcpipSendTestReply delivers it. StartTCPIP creates the socket these steps share, and StopTCPIP
 * drops it together with any owed reply.
 */
#include "app/remote/RemoteControl.h"

#include <algorithm>

#include "app/remote/RemotePrompt.h"
#include "app/remote/RemoteSettings.h"
#include "app/remote/ZantTCPIPSocket.h"
#include "foundation/Numbers.h"
#include "foundation/StringTable.h"
#include "model/TestSetup.h"

#include "platform/TextEncoding.h"
#include <sys/stat.h>

namespace
{

// String-table ids of the replies.
constexpr unsigned kIdError = 652;
constexpr unsigned kIdNotRecognised = 653;
constexpr unsigned kIdFileNotFound = 655;
constexpr unsigned kIdFileLoadError = 656;
constexpr unsigned kIdNoError = 658;
constexpr unsigned kIdLoadTestFailed = 660;
constexpr unsigned kIdModified = 661;
constexpr unsigned kIdCannotTest = 663;
constexpr unsigned kIdNoHardware = 664;
constexpr unsigned kIdDefaultServer = 377;

using zant::platform::EqualNoCaseAscii;

// Assigning the whole vector discards fields a handler had already added, so an error reply starts
// with exactly two fields: the error word and its text.
void ReplyError(std::vector<std::string>& reply, unsigned nTextId)
{
    reply = {LoadStr(kIdError), LoadStr(nTextId)};
}

// The empty second field stands where an error has its text, so values that follow begin at the
// same position in either case.
void ReplyNoError(std::vector<std::string>& reply)
{
    reply = {LoadStr(kIdNoError), ""};
}

// A reply is one line: the line breaks of a message become blanks.
std::string OneLine(const std::string& text)
{
    std::string line;
    line.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // The CR of a CR LF pair is dropped and its LF becomes the blank, so "a\r\nb" gives "a b"
        // with one blank, not two. A lone CR or LF gives one blank as well.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        line += (text[i] == '\r' || text[i] == '\n') ? ' ' : text[i];
    }
    return line;
}

// stat follows symbolic links, so a link to a regular file passes. A path that is empty or cannot
// be examined counts as no file.
bool IsRegularFile(const std::string& path)
{
    struct stat info
    {
    };
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

CRemoteControl::CRemoteControl(IRemoteStation& station) : m_station(station) {}

CRemoteControl::~CRemoteControl()
{
    StopTCPIP();
}

bool CRemoteControl::StartTCPIP(const CRemoteSettings& settings)
{
    if (settings.m_dwEnabled == 0)
        return false;
    // An earlier link is shut down first, so there is one worker at most and no reply owed to the
    // former controller.
    StopTCPIP();
    BuildCommandTable();
    m_pSocket = std::make_unique<CZantTCPIPSocket>(settings.m_strID.c_str());
    // The debug file is opened before the port check so that a refused port can be reported in it.
    if (settings.m_dwDebugFile != 0)
        m_pSocket->EnableDebugFile(kDebugFileName, TRUE);
    // The link takes 16 bits of the port: a stored number outside 1..65535 would reach another
    // port, so it leaves the link off.
    if (settings.m_dwPort < 1 || settings.m_dwPort > 65535)
    {
        m_pSocket->WriteDebug(
            nullptr, zant::Format("TCPIP port %lu is outside 1 to 65535 - remote control is off",
                                  static_cast<unsigned long>(settings.m_dwPort))
                         .c_str());
        m_pSocket.reset();
        m_CommandTable.clear();
        return false;
    }
    std::string server = settings.m_strServer;
    if (server.empty())
    {
        server = LoadStr(kIdDefaultServer);
        m_pSocket->WriteDebug(nullptr,
                              zant::Format("Server not defined - using default \"%s\"", server.c_str()).c_str());
    }
    // The result code is not looked at here: the link counts as on even when the client reports an
    // error, and StartClient logs that report.
    m_pSocket->StartClient(static_cast<int>(settings.m_dwPort), server.c_str());
    return true;
}

void CRemoteControl::StopTCPIP()
{
    if (!m_pSocket)
        return;
    // The worker is waited for before the socket object goes. Destroying the socket then writes
    // the closing line of the debug file.
    COrvinSocket::ShutdownThread(TRUE);
    m_pSocket.reset();
    m_CommandTable.clear();
    // With the flag cleared, a test still running finds no owed reply when it ends, and nothing is
    // sent for it.
    m_bTcpipTestPending = false;
    m_strPendingCommand.clear();
}

std::string CRemoteControl::GetSocketStateText() const
{
    return m_pSocket ? COrvinSocket::GetSocketStateAsString() : std::string();
}

void CRemoteControl::BuildCommandTable()
{
    // Each row holds the name, the handler, the initial deferred value and the number of fields
    // including the command itself, so ZANTDatalogNow with its four values has 5. Handlers index
    // request without checking its size, so a row's count must cover the highest index its handler
    // reads.
    m_CommandTable = {
        {"ZANTTest", &CRemoteControl::TcpipTest, 1, 1},
        {"ZANTTestN", &CRemoteControl::TcpipTest, 1, 2},
        {"ZANTGetSerial", &CRemoteControl::TcpipGetSerial, 0, 1},
        {"ZANTGetVersion", &CRemoteControl::TcpipGetVersion, 0, 1},
        {"ZANTGetTotalTests", &CRemoteControl::TcpipGetTotalTests, 0, 1},
        {"ZANTSetCurrentTest", &CRemoteControl::TcpipSetCurrentTest, 0, 2},
        {"ZANTSetCurrentFile", &CRemoteControl::TcpipSetCurrentFile, 0, 2},
        {"ZANTAutolog", &CRemoteControl::TcpipAutolog, 0, 2},
        {"ZANTAutoAdvance", &CRemoteControl::TcpipAutoAdvance, 0, 2},
        {"ZANTDatalogNow", &CRemoteControl::TcpipDatalogNow, 0, 5},
    };
}

void CRemoteControl::DispatchRemoteCommand()
{
    std::vector<std::string> request;
    if (!m_pSocket || !m_pSocket->GetMsg(request))
        return;
    if (m_pSocket->WasLastLineTooLong())
    {
        // A line cut to what a command may hold could name another file or test: not served.
        std::vector<std::string> reply;
        // No handler runs for such a line. The reply is put together here because ServeRequest
        // would have looked the command up and run it.
        ReplyError(reply, kIdNotRecognised);
        // The echo is cut as the line was, so the reply stays whole within what the link carries.
        const std::string first = request.empty() ? std::string() : request.front();
        reply.insert(reply.begin(), first.substr(0, std::min(first.size(), kMaxCommandLine)));
        SendReply(reply);
        return;
    }
    const std::vector<std::string> reply = ServeRequest(request);
    if (!reply.empty())
        SendReply(reply);
}

std::vector<std::string> CRemoteControl::ServeRequest(const std::vector<std::string>& request)
{
    std::vector<std::string> reply;
    if (request.empty())
        return reply;
    int deferred = 0;
    {
        // The prompt is in force for this block only, and its destructor puts the previous one
        // back. m_pPrompt lets a handler read the last message, and it is cleared before the
        // object it points to goes. With the link off the socket is null, and the request is still
        // served, without logging messages.
        CRemotePrompt prompt(m_pSocket.get());
        m_pPrompt = &prompt;
        ServeWithTable(request, reply, deferred);
        m_pPrompt = nullptr;
    }
    // An empty result tells the dispatcher to send nothing. The test reply goes out through
    // TcpipSendTestReply, possibly before this point if the run has already ended.
    if (deferred & 1)
        return {};
    reply.insert(reply.begin(), request.front());
    return reply;
}

void CRemoteControl::ServeWithTable(const std::vector<std::string>& request, std::vector<std::string>& reply,
                                    int& deferred)
{
    if (m_CommandTable.empty())
        BuildCommandTable();
    // The caller has ruled out an empty request, so front() is valid.
    const std::string& command = request.front();
    for (const TCPIPHandlerDataStruct& row : m_CommandTable)
    {
        // Name and field count must both match: ZANTTest with a test number added is not
        // recognised, while ZANTTestN with one is.
        if (row.nTokenCount == static_cast<int>(request.size()) && EqualNoCaseAscii(command, row.pszCommand))
        {
            // The row's value is only a starting point; the handler has the last word on whether
            // the reply is deferred.
            deferred = row.nDeferred;
            (this->*row.pHandler)(request, reply, deferred);
            return;
        }
    }
    deferred = 0;
    ReplyError(reply, kIdNotRecognised);
}

void CRemoteControl::SendReply(const std::vector<std::string>& fields)
{
    if (m_pSocket)
        m_pSocket->SendMsg(fields);
}

void CRemoteControl::WriteDebug(const char* prefix, const char* text) const
{
    if (m_pSocket)
        m_pSocket->WriteDebug(prefix, text);
}

void CRemoteControl::TcpipTest(const std::vector<std::string>& request, std::vector<std::string>& reply, int& deferred)
{
    if (request.size() == 2)
    {
        // ZANTTestN first selects its test through the handler of ZANTSetCurrentTest. A refused
        // number ends the command with that handler's error reply, and no test is started.
        TcpipSetCurrentTest({"ZANTSetCurrentTest", request[1]}, reply, deferred);
        if (!reply.empty() && reply.front() == LoadStr(kIdError))
        {
            deferred = 0;
            return;
        }
        // The fields of a successful selection must not show up in the test's own reply.
        reply.clear();
    }
    deferred = 0;
    // Demonstration mode needs no instrument, so the instrument is asked for only outside it.
    if (!m_station.IsDemonstrationMode() && !m_station.IsInstrumentPresent())
    {
        ReplyError(reply, kIdNoHardware);
        return;
    }
    if (m_station.GetCurrentTest() < 0)
    {
        ReplyError(reply, kIdCannotTest);
        return;
    }
    // The reply is owed before the run is asked for, so that a run that ends at once still
    // finds it; a run that cannot start owes nothing.
    m_bTcpipTestPending = true;
    // The name is kept as the controller spelled it, because the late reply has to begin with the
    // same command field as an immediate one.
    m_strPendingCommand = request.front();
    switch (m_station.StartRemoteTest())
    {
    case ERemoteTestStart::Started:
        deferred = 1;
        return;
    case ERemoteTestStart::NoHardware:
        ReplyError(reply, kIdNoHardware);
        break;
    case ERemoteTestStart::NotReady:
        ReplyError(reply, kIdCannotTest);
        break;
    }
    // Reached only when the run did not start: the error reply goes out at once, so the debt is
    // cancelled. Otherwise the next run at the station would send a second reply.
    m_bTcpipTestPending = false;
    m_strPendingCommand.clear();
}

std::unique_ptr<CRemotePrompt> CRemoteControl::RoutePromptForOwedTest() const
{
    // The caller must hold the returned object for as long as the run lasts, since destroying it
    // puts the former prompt back.
    if (!m_bTcpipTestPending)
        return nullptr;
    // The demonstration waveform is picked, and every question answered, at the station.
    return std::make_unique<CRemotePrompt>(m_pSocket.get(), true);
}

void CRemoteControl::TcpipSendTestReply(const SRemoteTestOutcome& outcome)
{
    // Runs the operator started end here without a reply.
    if (!m_bTcpipTestPending)
        return;
    std::vector<std::string> reply = FormatTestReply(outcome);
    reply.insert(reply.begin(), m_strPendingCommand);
    // The debt is cleared before sending, so a further call for the same run sends nothing.
    m_bTcpipTestPending = false;
    m_strPendingCommand.clear();
    SendReply(reply);
}

SRemoteTestOutcome CRemoteControl::MakeTestOutcome(int nTest, const CTestSetup& test, bool bNewResult)
{
    SRemoteTestOutcome outcome;
    outcome.nTest = nTest;
    outcome.strDescription = test.m_strDescription;
    // Both conditions are needed: an aborted run may leave an older result in the test, which must
    // not be reported as new.
    outcome.bNewResult = bNewResult && test.m_Result.m_bHasResult != FALSE;
    outcome.bPass = test.m_Result.m_nStatus == StatusPass;
    outcome.dMean = test.m_Result.m_dMean;
    outcome.dMinimum = test.m_Result.m_dMin;
    outcome.dMaximum = test.m_Result.m_dMax;
    return outcome;
}

std::vector<std::string> CRemoteControl::FormatTestReply(const SRemoteTestOutcome& outcome)
{
    std::vector<std::string> reply;
    // A negative index means no test, and the reply stays at the two error fields.
    if (outcome.nTest < 0)
    {
        ReplyError(reply, kIdCannotTest);
        return reply;
    }
    ReplyNoError(reply);
    // Tests count from 0 inside and from 1 on the link, so index 2 is sent as "3".
    reply.push_back(zant::Format("%i", outcome.nTest + 1));
    reply.push_back(outcome.strDescription);
    if (!outcome.bNewResult)
    {
        // Four error words take the places of the verdict, mean, minimum and maximum, which keeps
        // the reply at eight fields with or without a result.
        reply.insert(reply.end(), 4, LoadStr(kIdError));
        return reply;
    }
    reply.push_back(outcome.bPass ? "Pass" : "Fail");
    for (double dValue : {outcome.dMean, outcome.dMinimum, outcome.dMaximum})
        reply.push_back(zant::Format("%1.2f", dValue));
    return reply;
}

void CRemoteControl::TcpipGetSerial(const std::vector<std::string>&, std::vector<std::string>& reply, int& deferred)
{
    deferred = 0;
    if (m_station.IsDemonstrationMode())
    {
        ReplyNoError(reply);
        reply.push_back("12345 [Demonstration]");
    }
    else if (m_station.IsInstrumentPresent())
    {
        ReplyNoError(reply);
        reply.push_back(m_station.GetSerialNumberText());
    }
    else
    {
        ReplyError(reply, kIdNoHardware);
        // The empty serial number keeps the error reply at three fields, like the successful one.
        reply.push_back("");
    }
}

void CRemoteControl::TcpipGetVersion(const std::vector<std::string>&, std::vector<std::string>& reply, int& deferred)
{
    deferred = 0;
    ReplyNoError(reply);
    // No instrument is required here: the station gives an empty model name when it has none, and
    // the field is still sent.
    reply.push_back(m_station.GetModelName());
    reply.push_back("V" + m_station.GetProductVersion());
    reply.push_back(kProtocolVersion);
}

void CRemoteControl::TcpipGetTotalTests(const std::vector<std::string>&, std::vector<std::string>& reply, int& deferred)
{
    deferred = 0;
    ReplyNoError(reply);
    reply.push_back(zant::Format("%i", m_station.GetTotalTests()));
}

void CRemoteControl::TcpipSetCurrentTest(const std::vector<std::string>& request, std::vector<std::string>& reply,
                                         int& deferred)
{
    deferred = 0;
    const int nTest = zant::AtoI(request[1]);
    const int nTotal = m_station.GetTotalTests();
    // With five tests, 1 to 5 are accepted and 3 selects index 2; 0 or 6 leaves the selection
    // alone. A board without tests refuses every number.
    if (nTest >= 1 && nTest <= nTotal)
    {
        m_station.SelectTest(nTest - 1);
        ReplyNoError(reply);
    }
    else
    {
        // The string-table text serves as the format, so any edit or translation must keep two
        // integer places: the number asked for, then the total.
        const std::string text = zant::Format(LoadStr(kIdLoadTestFailed).c_str(), nTest, nTotal);
        reply = {LoadStr(kIdError), text};
        WriteDebug(nullptr, text.c_str());
    }
    // Added to both outcomes and read back from the station, so it shows the test really selected;
    // 0 means none, from -1 + 1.
    reply.push_back(zant::Format("%i", m_station.GetCurrentTest() + 1));
}

void CRemoteControl::TcpipSetCurrentFile(const std::vector<std::string>& request, std::vector<std::string>& reply,
                                         int& deferred)
{
    deferred = 0;
    const std::string& path = request[1];
    // A folder, a FIFO or a device is no board file, and opening one could block the station.
    if (!IsRegularFile(path))
    {
        ReplyError(reply, kIdFileNotFound);
        return;
    }
    // LoadError also covers a file that exists but is of a kind the station does not read.
    switch (m_station.LoadBoardFile(path))
    {
    case ERemoteLoad::Loaded:
        ReplyNoError(reply);
        break;
    case ERemoteLoad::NotFound:
        ReplyError(reply, kIdFileNotFound);
        break;
    case ERemoteLoad::LoadError:
        ReplyError(reply, kIdFileLoadError);
        break;
    }
}

void CRemoteControl::TcpipAutolog(const std::vector<std::string>& request, std::vector<std::string>& reply,
                                  int& deferred)
{
    deferred = 0;
    if (EqualNoCaseAscii(request[1], "True"))
        m_station.SetAutolog(true);
    else if (EqualNoCaseAscii(request[1], "False"))
        m_station.SetAutolog(false);
    else
    {
        // Any other word leaves the setting unchanged.
        ReplyError(reply, kIdNotRecognised);
        return;
    }
    ReplyNoError(reply);
}

void CRemoteControl::TcpipAutoAdvance(const std::vector<std::string>& request, std::vector<std::string>& reply,
                                      int& deferred)
{
    deferred = 0;
    // The position of a word is the mode number handed to the station, so "On Pass" sets 1;
    // reordering the list would change what the commands do.
    static const char* const kModes[] = {"Off", "On Pass", "After Test"};
    for (int nMode = 0; nMode < 3; ++nMode)
    {
        if (EqualNoCaseAscii(request[1], kModes[nMode]))
        {
            m_station.SetAutoAdvance(nMode);
            ReplyNoError(reply);
            return;
        }
    }
    ReplyError(reply, kIdNotRecognised);
}

void CRemoteControl::TcpipDatalogNow(const std::vector<std::string>& request, std::vector<std::string>& reply,
                                     int& deferred)
{
    deferred = 0;
    // A board with unsaved changes is refused before anything is logged.
    if (m_station.IsModified())
    {
        ReplyError(reply, kIdModified);
        WriteDebug(nullptr, reply.back().c_str());
        return;
    }
    SRemoteBoardInfo info;
    info.strSerialNumber = request[1];
    info.strJobNumber = request[2];
    info.strBarcode = request[3];
    info.strUserField1 = request[4];
    std::string strError;
    if (!m_station.DatalogNow(info, strError))
    {
        // When the station gives no error text, the last message shown during the command explains
        // the failure. m_pPrompt is null if the handler is called outside ServeRequest.
        if (strError.empty() && m_pPrompt != nullptr)
            strError = m_pPrompt->GetLastMessage();
        reply = {LoadStr(kIdError), OneLine(strError)};
        return;
    }
    ReplyNoError(reply);
}
