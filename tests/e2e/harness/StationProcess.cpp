/*
 * Runs one child program at a time through fork and execve, and keeps its pid and wait status.
 * Start first kills and reaps a child left from an earlier call. IsRunning and Kill both collect
 * the wait status, and m_bEnded records that this was done, since a reaped pid may be given to
 * another process and must not be signalled or waited for again. Status puts the stored result
 * into words.
 */
#include "tests/e2e/harness/StationProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zant::e2e
{

bool CStationProcess::Start(const std::string& program, const std::vector<std::string>& args,
                            const std::map<std::string, std::string>& env, const std::string& outputFile,
                            std::string& error)
{
    Kill();

    // Keyed by name, so a value from env replaces the inherited one instead of standing beside it
    // as a duplicate.
    std::map<std::string, std::string> merged;
    for (char** p = environ; p != nullptr && *p != nullptr; ++p)
    {
        const std::string entry(*p);
        // Only the first equals sign separates: "A=b=c" is the name "A" with the value "b=c".
        const std::size_t nEq = entry.find('=');
        if (nEq != std::string::npos)
            merged[entry.substr(0, nEq)] = entry.substr(nEq + 1);
    }
    for (const auto& [name, value] : env)
        merged[name] = value;
    std::vector<std::string> envText;
    for (const auto& [name, value] : merged)
        envText.push_back(name + "=" + value);
    // The pointers refer into envText, so they are taken only once it is complete; growing it
    // later could move the strings.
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

    // Everything the child needs is made before the fork: after it, only calls that are safe
    // in a child of a threaded process.
    const int nOutput = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const int nInput = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (nOutput < 0 || nInput < 0)
    {
        error = "cannot open " + outputFile + ": " + std::strerror(errno);
        if (nOutput >= 0)
            ::close(nOutput);
        if (nInput >= 0)
            ::close(nInput);
        return false;
    }
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        // The station ends with the test, even when the test is killed.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no death signal would ever come; a changed
        // parent pid shows that case.
        if (::getppid() != parent)
            ::_exit(127);
        // A blocked signal mask and ignored signals survive execve, so both are reset to give the
        // station a normal start.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int nSignal = 1; nSignal < NSIG; ++nSignal)
            ::signal(nSignal, SIG_DFL);
        ::dup2(nInput, 0);
        ::dup2(nOutput, 1);
        ::dup2(nOutput, 2);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    // Saved before the closes, which may change errno. A failed execve is not seen here: Start
    // returns true and the child ends with exit code 127.
    const int nForkError = errno;
    ::close(nOutput);
    ::close(nInput);
    if (pid < 0)
    {
        error = "cannot start " + program + ": " + std::strerror(nForkError);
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
    // With WNOHANG, waitpid returns 0 at once while the child is still alive.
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
        // A signal arriving in the test process can interrupt the wait; giving up then would leave
        // the child unreaped.
        while (::waitpid(m_pid, &nStatus, 0) < 0 && errno == EINTR)
        {
        }
        m_nWaitStatus = nStatus;
        m_bEnded = true;
    }
    // m_bEnded and the wait status stay, so Status can still say "signal 9" after a kill.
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
