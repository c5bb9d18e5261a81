#pragma once
// One station under test: a folder of its own (settings file, per-user data folder, home,
// board and datalog files), the controller's server on a free loopback port, and the program
// started with settings that point its remote-control link at that server. The program is
// killed and the folder removed when this object goes.
#include "tests/e2e/harness/ControllerServer.h"
#include "tests/e2e/harness/StationProcess.h"
#include "tests/e2e/harness/StationSettings.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace zant::e2e
{

struct SStationOptions
{
    // The emulated instrument (ZANT_USB=emulator); otherwise the USB backend finds no instrument.
    bool bEmulatedInstrument = true;
    // The emulated instrument's configuration text; empty leaves the program's default.
    std::string strEmulatorConfig;
    // The program's command line after its name (a board file to open).
    std::vector<std::string> args;
    // How long Start waits for the link to connect.
    std::chrono::milliseconds connectTimeout{30000};
};

class CStationRun
{
public:
    static constexpr std::chrono::milliseconds kReplyTimeout{5000};

    // program: the station program's path.
    explicit CStationRun(std::string program);
    ~CStationRun();
    CStationRun(const CStationRun&) = delete;
    CStationRun& operator=(const CStationRun&) = delete;

    // The settings the station starts with: first use done, remote control on towards this
    // server, the standard instrument model, no start-up warnings or questions, the debug file
    // on. Change them before Start.
    CStationSettings& Settings() { return m_Settings; }

    const std::string& Folder() const { return m_strFolder; }
    std::string File(const std::string& name) const { return m_strFolder + "/" + name; }
    // The per-user data folder of the program, ending in "/".
    std::string DataFolder() const;
    // The remote-control debug file.
    std::string DebugFile() const { return DataFolder() + "VidoZ9iTCPIP.txt"; }

    // Listens, writes the settings, starts the program and waits for its link to connect.
    bool Start(const SStationOptions& options, std::string& error);

    CControllerServer& Server() { return m_Server; }
    CStationProcess& Process() { return m_Process; }

    // Sends one command line and gives the reply line, nothing when none came in time.
    std::optional<std::string> Exchange(const std::string& line, std::chrono::milliseconds timeout = kReplyTimeout);
    std::optional<std::string> ReadReply(std::chrono::milliseconds timeout = kReplyTimeout)
    {
        return m_Server.ReadLine(timeout);
    }

    // The server goes away (connection and listener closed), stays away for pause, listens
    // again on the same port and waits for the station's link to come back.
    bool RestartServer(std::chrono::milliseconds pause, std::string& error);

    // What helps to find out why a step failed: the program's state, the end of its output
    // and of its debug file.
    std::string Diagnostics();

private:
    std::string m_strProgram;
    std::string m_strFolder;
    CStationSettings m_Settings;
    CControllerServer m_Server;
    CStationProcess m_Process;
};

} // namespace zant::e2e
