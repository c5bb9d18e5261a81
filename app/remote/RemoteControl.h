#pragma once
// The remote-command interpreter of the station: the link to the controller's server, the
// table of the ten remote commands, their handlers and the reply a test command owes until
// its test has run. The main window owns one, starts and stops it with the settings, lets it
// serve one received command per remote-control tick and hands it the outcome of every test
// run while a test reply is owed. Everything runs on the user-interface thread.
//
// The main window's part: StartTCPIP reads CRemoteSettings from the settings key and starts
// its 250 ms remote-control timer (429) when StartTCPIP here gives true; StopTCPIP stops the
// timer first. The timer only asks for pending action 5, whose run calls
// DispatchRemoteCommand. While IsTestReplyOwed(), the test routine sends
// TcpipSendTestReply(MakeTestOutcome(...)) as soon as the run's result is stored, or when the
// run ends without one, whatever its outcome. The status bar's remote
// part shows GetSocketStateText() while IsOn().
#include "app/remote/RemoteStation.h"
#include "app/remote/TCPIPHandlerDataStruct.h"

#include <memory>
#include <string>
#include <vector>

class CRemotePrompt;
class CTestSetup;
class CRemoteSettings;
class CZantTCPIPSocket;

class CRemoteControl
{
public:
    // The remote-control debug file, in the per-user data folder.
    static constexpr const char* kDebugFileName = "VidoZ9iTCPIP.txt";
    // The version of this protocol, the last field of the version reply.
    static constexpr const char* kProtocolVersion = "TCPIP8.11";
    // Longest command line served; a longer one is answered as not recognised.
    static constexpr std::size_t kMaxCommandLine = 249;

    explicit CRemoteControl(IRemoteStation& station);
    ~CRemoteControl(); // stops the link
    CRemoteControl(const CRemoteControl&) = delete;
    CRemoteControl& operator=(const CRemoteControl&) = delete;

    // Starts the link with the settings: nothing when remote control is off (false); else the
    // command table, the socket with the station identifier, the debug file when asked for,
    // and the library's client (its outcome only goes to the debug file). True when the link is
    // on, and the caller then runs its 250 ms remote-control tick.
    bool StartTCPIP(const CRemoteSettings& settings);
    // Ends the library's worker (waits for it), drops the socket, the table and an owed reply.
    void StopTCPIP();
    bool IsOn() const { return m_pSocket != nullptr; }
    // The link's state text for the status bar; empty while the link is off.
    std::string GetSocketStateText() const;

    // Fills the table with the ten commands in their order.
    void BuildCommandTable();
    const std::vector<TCPIPHandlerDataStruct>& GetCommandTable() const { return m_CommandTable; }

    // Serves one received command, if there is one: looks it up by name (any letter case) and
    // token count, runs its handler and sends the reply unless the handler deferred it.
    void DispatchRemoteCommand();
    // The reply fields (the command field first) for the request fields, as the dispatcher
    // sends them; empty when the reply is deferred.
    std::vector<std::string> ServeRequest(const std::vector<std::string>& request);

    // A test command waits for its test to run.
    bool IsTestReplyOwed() const { return m_bTcpipTestPending; }
    // While the run an owed test reply waits for is under way, its information messages go to
    // the debug file as a served command's do (the controller asked for the run, nobody at the
    // station); its questions and pickers are the operator's and are asked at the station.
    // Returns nullptr (the station's own prompt stays) when no test reply is owed.
    std::unique_ptr<CRemotePrompt> RoutePromptForOwedTest() const;
    // Sends the owed test reply for the run that has just ended, and owes nothing more.
    void TcpipSendTestReply(const SRemoteTestOutcome& outcome);
    // What the test routine reports of test nTest (from 0) after a run; bNewResult: the run
    // stored a new result in it (a result counts only when the test holds one).
    static SRemoteTestOutcome MakeTestOutcome(int nTest, const CTestSetup& test, bool bNewResult);
    // The fields of that reply after the command field.
    static std::vector<std::string> FormatTestReply(const SRemoteTestOutcome& outcome);

    // Handlers: request fields in, reply fields (after the command field) out; a handler that
    // replies at once clears deferred.
    void TcpipTest(const std::vector<std::string>& request, std::vector<std::string>& reply, int& deferred);
    void TcpipGetSerial(const std::vector<std::string>& request, std::vector<std::string>& reply, int& deferred);
    void TcpipGetVersion(const std::vector<std::string>& request, std::vector<std::string>& reply, int& deferred);
    void TcpipGetTotalTests(const std::vector<std::string>& request, std::vector<std::string>& reply, int& deferred);
    void TcpipSetCurrentTest(const std::vector<std::string>& request, std::vector<std::string>& reply, int& deferred);
    void TcpipSetCurrentFile(const std::vector<std::string>& request, std::vector<std::string>& reply, int& deferred);
    void TcpipAutolog(const std::vector<std::string>& request, std::vector<std::string>& reply, int& deferred);
    void TcpipAutoAdvance(const std::vector<std::string>& request, std::vector<std::string>& reply, int& deferred);
    void TcpipDatalogNow(const std::vector<std::string>& request, std::vector<std::string>& reply, int& deferred);

    // Writes a line to the debug file (nothing while the link is off or has no debug file).
    void WriteDebug(const char* prefix, const char* text) const;

private:
    void SendReply(const std::vector<std::string>& fields);
    void ServeWithTable(const std::vector<std::string>& request, std::vector<std::string>& reply, int& deferred);

    IRemoteStation& m_station;
    std::unique_ptr<CZantTCPIPSocket> m_pSocket; // nullptr while remote control is off
    std::vector<TCPIPHandlerDataStruct> m_CommandTable;
    bool m_bTcpipTestPending = false;   // a test reply is owed
    std::string m_strPendingCommand;    // the command field of that reply
    CRemotePrompt* m_pPrompt = nullptr; // where the messages go while a command is served
};
