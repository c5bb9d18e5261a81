/*
 * Joins a temporary folder, the settings, a loopback server and the child process into one test
 * run. Start listens first, then writes the settings, launches the program and accepts its link:
 * the port must be known before the settings are written, and the listener must exist before the
 * station tries to connect. Exchange and RestartServer then work over that link.
 */
#include "tests/e2e/harness/StationRun.h"

#include "platform/AtomicFile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sys/stat.h>
#include <thread>

namespace zant::e2e
{

namespace
{

std::string MakeFolder()
{
    // An empty TMPDIR counts as unset. mkdtemp replaces the X characters in pattern itself, so
    // pattern then holds the real path; an empty result means failure, which Start reports.
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zant-e2e-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        return {};
    return pattern;
}

std::string Tail(const std::string& path, std::size_t nMax)
{
    std::string all;
    zant::platform::ReadWholeFile(path, all);
    // With nMax 3000, a file of 3500 bytes gives "..." and its last 3000 bytes, which may begin in
    // the middle of a line.
    return all.size() <= nMax ? all : "..." + all.substr(all.size() - nMax);
}

} // namespace

CStationRun::CStationRun(std::string program) : m_strProgram(std::move(program)), m_strFolder(MakeFolder())
{
    for (const char* sub : {"appdata", "home", "run", "boards", "logs"})
        ::mkdir(File(sub).c_str(), 0700);
    m_Settings.Set("UserIsAVirgin", 0u);
    m_Settings.Set("TCPIPEnabled", 1u);
    m_Settings.Set("TCPIPServer", "127.0.0.1");
    m_Settings.Set("EnableTCPIPDbgFile", 1u);
    m_Settings.Set("AttachedHardwareModel", "VIDOZ9i");
    m_Settings.Set("DemonstrationMode", 0u);
    m_Settings.Set("TestfileDir", File("boards") + "/");
    // Nothing at start-up or during a run waits for somebody at the station.
    m_Settings.Set("CalDueWarningDaya", 0u);
    m_Settings.Set("RelayEOLWarningPercent", 0u);
    m_Settings.Set("ShowNotesOnFileLoad", 0u);
    m_Settings.Set("SetupOnNewFile", 0u);
    m_Settings.Set("DupeCheckSerialNumbers", 0u);
    m_Settings.Set("ConfirmWaveformClear", 0u);
    m_Settings.Set("ProbeLogMode", 0u);
    m_Settings.Set("BeepOnPass", 0u);
    m_Settings.Set("BeepOnFail", 0u);
}

CStationRun::~CStationRun()
{
    // The child goes first, so that it cannot write into the folder while it is being removed.
    m_Process.Kill();
    m_Server.CloseConnection();
    m_Server.CloseListener();
    if (!m_strFolder.empty())
    {
        // With an error code, a failed removal is ignored rather than thrown out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_strFolder, ec);
    }
}

std::string CStationRun::DataFolder() const
{
    // Start sets APPDATA to the same folder; the two have to change together.
    return File("appdata") + "/Orvin/VIDOZ9i/";
}

bool CStationRun::Start(const SStationOptions& options, std::string& error)
{
    if (m_strFolder.empty())
    {
        error = "no temporary folder";
        return false;
    }
    if (!m_Server.Listen(0, error))
        return false;
    m_Settings.Set("TCPIPPort", static_cast<std::uint32_t>(m_Server.Port()));
    if (!m_Settings.Write(File("settings.reg")))
    {
        error = "cannot write the settings file";
        return false;
    }
    // These values override the test's own environment, which keeps the station's home,
    // configuration and data paths inside the run folder.
    std::map<std::string, std::string> env{
        {"ZANT_REGISTRY_FILE", File("settings.reg")},
        {"APPDATA", File("appdata")},
        {"HOME", File("home")},
        {"XDG_CONFIG_HOME", File("home") + "/.config"},
        {"XDG_DATA_HOME", File("home") + "/.local/share"},
        {"XDG_RUNTIME_DIR", File("run")},
        {"QT_QPA_PLATFORM", "offscreen"},
        {"TZ", "UTC"},
        {"ZANT_USB", options.bEmulatedInstrument ? "emulator" : "none"},
        {"ZANT_EMULATOR_CONFIG", ""},
    };
    if (!options.strEmulatorConfig.empty())
    {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the program starts.
        std::ofstream(File("emulator.cfg"), std::ios::binary) << options.strEmulatorConfig;
        env["ZANT_EMULATOR_CONFIG"] = File("emulator.cfg");
    }
    if (!m_Process.Start(m_strProgram, options.args, env, File("station.log"), error))
        return false;
    // A child that ends early stops the wait at once. On failure the child is not killed here, so
    // Diagnostics can still tell its state; the destructor cleans up.
    if (!m_Server.Accept(options.connectTimeout, [this] { return m_Process.IsRunning(); }))
    {
        error = "the station's link did not connect to 127.0.0.1:" + std::to_string(m_Server.Port());
        return false;
    }
    return true;
}

std::optional<std::string> CStationRun::Exchange(const std::string& line, std::chrono::milliseconds timeout)
{
    if (!m_Server.SendLine(line))
        return std::nullopt;
    // This takes the oldest unread line. A reply that came too late for an earlier call is
    // therefore returned here, ahead of the one to this command.
    return m_Server.ReadLine(timeout);
}

bool CStationRun::RestartServer(std::chrono::milliseconds pause, std::string& error)
{
    // The station knows only the port written in its settings, so the new listener has to use the
    // same one.
    const int nPort = m_Server.Port();
    m_Server.CloseConnection();
    m_Server.CloseListener();
    std::this_thread::sleep_for(pause);
    if (!m_Server.Listen(nPort, error))
        return false;
    // The wait is the default 30 seconds, whatever timeout Start was given.
    if (!m_Server.Accept(SStationOptions().connectTimeout, [this] { return m_Process.IsRunning(); }))
    {
        error = "the station's link did not come back to port " + std::to_string(nPort);
        return false;
    }
    return true;
}

std::string CStationRun::Diagnostics()
{
    return "station " + m_Process.Status() + "\n--- output:\n" + Tail(File("station.log"), 3000) +
           "\n--- remote-control debug file:\n" + Tail(DebugFile(), 3000);
}

} // namespace zant::e2e
