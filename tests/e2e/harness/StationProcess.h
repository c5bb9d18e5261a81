#pragma once
// The station program run as a child process: started from an argument list (no shell) with
// environment values of the test's own, its standard output and errors going to a file, and
// killed and reaped whatever happens, at the latest when this object goes. A test process that
// is itself killed takes the station with it (parent-death signal).
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace zant::e2e
{

class CStationProcess
{
public:
    CStationProcess() = default;
    ~CStationProcess() { Kill(); }
    CStationProcess(const CStationProcess&) = delete;
    CStationProcess& operator=(const CStationProcess&) = delete;

    // Starts program with args (without the program's own name); env values replace or add
    // to the test's own environment; stdout and stderr are appended to outputFile. False with
    // the reason in error.
    bool Start(const std::string& program, const std::vector<std::string>& args,
               const std::map<std::string, std::string>& env, const std::string& outputFile, std::string& error);

    // Whether the child still runs (reaps it when it has ended).
    bool IsRunning();
    // Kills the child (SIGKILL) and reaps it; nothing when none runs.
    void Kill();
    // How the child ended: "running", "exit N" or "signal N".
    std::string Status();

private:
    pid_t m_pid = -1;
    int m_nWaitStatus = 0;
    bool m_bEnded = false;
};

} // namespace zant::e2e
