#include "tests/e2e/harness/StationProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace zant::e2e
{

bool CStationProcess::Start(const std::string& program, const std::vector<std::string>& args,
                            const std::map<std::string, std::string>& env, const std::string& outputFile,
                            std::string& error)
{
    Kill();

    std::map<std::string, std::string> merged;
    for (char** p = environ; p != nullptr && *p != nullptr; ++p)
    {
        const std::string entry(*p);
        const std::size_t nEq = entry.find('=');
        if (nEq != std::string::npos)
            merged[entry.substr(0, nEq)] = entry.substr(nEq + 1);
    }
    for (const auto& [name, value] : env)
        merged[name] = value;
    std::vector<std::string> envText;
    for (const auto& [name, value] : merged)
        envText.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& s : envText)
        envp.push_back(s.data());
    envp.push_back(nullptr);

    std::vector<std::string> argText;
    argText.push_back(program);
    argText.insert(argText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : argText)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The child starts with the default signal handling, whatever the test runner changed.
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attributes, &all);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t pid = -1;
    const int nResult = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (nResult != 0)
    {
        error = "cannot start " + program + ": " + std::strerror(nResult);
        return false;
    }
    m_pid = pid;
    m_bEnded = false;
    m_nWaitStatus = 0;
    return true;
}

bool CStationProcess::IsRunning()
{
    if (m_pid < 0 || m_bEnded)
        return false;
    int nStatus = 0;
    const pid_t r = ::waitpid(m_pid, &nStatus, WNOHANG);
    if (r == m_pid)
    {
        m_bEnded = true;
        m_nWaitStatus = nStatus;
        return false;
    }
    return true;
}

void CStationProcess::Kill()
{
    if (m_pid < 0)
        return;
    if (!m_bEnded)
    {
        ::kill(m_pid, SIGKILL);
        int nStatus = 0;
        while (::waitpid(m_pid, &nStatus, 0) < 0 && errno == EINTR)
        {
        }
        m_nWaitStatus = nStatus;
        m_bEnded = true;
    }
    m_pid = -1;
}

std::string CStationProcess::Status()
{
    if (IsRunning())
        return "running";
    if (m_pid < 0 && !m_bEnded)
        return "not started";
    if (WIFEXITED(m_nWaitStatus))
        return "exit " + std::to_string(WEXITSTATUS(m_nWaitStatus));
    if (WIFSIGNALED(m_nWaitStatus))
        return "signal " + std::to_string(WTERMSIG(m_nWaitStatus));
    return "ended";
}

} // namespace zant::e2e
