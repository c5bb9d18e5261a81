/*
 * Writes the worker's trace entries to a text file, each made of prefixes and a text and followed
 * by an empty line. TraceText joins and cuts the text, TraceEntry decides whether it is written
 * and adds the codes and the socket's readiness, and Reopen then closes the file and opens it
 * again. That cycle depends on the path that Open has stored. The thread's last socket error is
 * read before the socket is probed and put back at the end.
 */
#include "wirebridge/ChannelTraceLog.h"

#include "wirebridge/ChannelErrors.h"
#include "wirebridge/SocketWait.h"

#include <cstring>
#include <ctime>

namespace
{

constexpr std::size_t kMaxEntryLine = 200;
constexpr std::size_t kMaxTraceText = 199;

// Day and month names are the log's own, whatever the program's locale.
constexpr const char* kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};

} // namespace

CChannelTraceLog::CChannelTraceLog() = default;

CChannelTraceLog::~CChannelTraceLog()
{
    Close();
}

bool CChannelTraceLog::Open(const std::string& path, const char* pszHeader, bool bAppend, bool bTimestamp)
{
    Close();
    m_pFile = std::fopen(path.c_str(), bAppend ? "a+" : "w");
    if (!m_pFile)
        return false;
    if (bTimestamp)
        WriteTimestamp();
    WriteLine(pszHeader ? pszHeader : "");
    std::memset(m_szPath, 0, sizeof m_szPath);
    // A path of 198 chars still fits with its closing 0. A longer one is not kept, so the Reopen
    // after the first entry fails and the log stays closed from then on.
    if (path.size() < kPathSize - 1)
        std::memcpy(m_szPath, path.data(), path.size());
    return true;
}

bool CChannelTraceLog::Reopen()
{
    Close();
    if (m_szPath[0] == '\0')
        return false;
    // Append mode is used even if Open started the file anew, or the earlier entries would be
    // lost.
    m_pFile = std::fopen(m_szPath, "a+");
    if (!m_pFile)
        return false;
    WriteLine("");
    return true;
}

void CChannelTraceLog::WriteLine(std::string_view text)
{
    if (!m_pFile)
        return;
    std::fwrite(text.data(), 1, text.size(), m_pFile);
    std::fputc('\n', m_pFile);
}

void CChannelTraceLog::WriteTimestamp()
{
    if (!m_pFile)
        return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local))
        return;
    // The layout of "%A %B %d %Y   %H:%M.%S".
    std::fprintf(m_pFile, "%s %s %02d %d   %02d:%02d.%02d\n", kDayNames[local.tm_wday % 7],
                 kMonthNames[local.tm_mon % 12], local.tm_mday, local.tm_year + 1900, local.tm_hour, local.tm_min,
                 local.tm_sec);
}

void CChannelTraceLog::Close()
{
    if (!m_pFile)
        return;
    std::fflush(m_pFile);
    std::fclose(m_pFile);
    m_pFile = nullptr;
}

std::string FormatErrorPrefix(int nWsaError, int nLocalError, int nLastWsaError)
{
    char szText[96];
    std::snprintf(szText, sizeof szText, "[wsaError%d  local%d  lastwsa%d] ", nWsaError, nLocalError, nLastWsaError);
    return szText;
}

std::string FormatSocketStatus(int nSocket)
{
    const SSocketStatus status = ProbeSocket(nSocket, 10);
    char szText[96];
    if (status.nError)
        std::snprintf(szText, sizeof szText, "[W%d  R%d  E%d  wsa%d] ", status.nWritable, status.nReadable,
                      status.nException, status.nError);
    else
        std::snprintf(szText, sizeof szText, "[W%d  R%d  E%d] ", status.nWritable, status.nReadable, status.nException);
    return szText;
}

void TraceEntry(CChannelTraceLog& log, std::string_view text, int nSocket, bool bFailure, int nWsaError,
                int nLocalError, bool bForce)
{
    const int nLastWsa = GetLastWsaError();
    if (!log.IsOpen())
        return;
    // Without bForce an entry with no failure and no code is dropped, so the idle ticks of a
    // conversation leave no lines.
    if (!bForce && !bFailure && nWsaError == 0 && nLocalError == 0 && nLastWsa == 0)
        return;
    std::string prefixes;
    if (bFailure)
        prefixes += "Program terminating ";
    if (nWsaError || nLocalError)
        prefixes += FormatErrorPrefix(nWsaError, nLocalError, nLastWsa);
    // The thread's last error gets a prefix of its own: codes 10054 and 7 with a last error of
    // 10054 give [wsaError10054  local7  lastwsa10054] and then [wsaError10054  local0
    // lastwsa10054].
    if (nLastWsa)
        prefixes += FormatErrorPrefix(nLastWsa, 0, nLastWsa);
    prefixes += FormatSocketStatus(nSocket);
    // Prefixes and text of 200 chars together stay on one line; from 201 on the text moves to the
    // next.
    if (prefixes.size() + text.size() > kMaxEntryLine)
    {
        log.WriteLine(prefixes);
        log.WriteLine(text);
    }
    else
    {
        log.WriteLine(prefixes + std::string(text));
    }
    log.Reopen();
    SetLastWsaError(nLastWsa);
}

void TraceText(CChannelTraceLog& log, std::string_view fixed, std::string_view variable, int nSocket, bool bFailure,
               int nWsaError, int nLocalError, bool bForce)
{
    if (!log.IsOpen())
        return;
    std::string_view head = fixed;
    std::string_view tail;
    const std::size_t nMark = fixed.find("%s");
    if (nMark != std::string_view::npos)
    {
        head = fixed.substr(0, nMark);
        tail = fixed.substr(nMark + 2);
    }
    const std::size_t nFixed = head.size() + tail.size();
    // The fixed parts take their room first. In the entry that names the client they are 14 chars
    // before the mark and 1 after it, which leaves 199 - 15 = 184 for the name.
    const std::size_t nRoom = nFixed < kMaxTraceText ? kMaxTraceText - nFixed : 0;
    std::string text(head);
    text += variable.substr(0, nRoom);
    text += tail;
    // Cuts only when the fixed parts alone exceed 199 chars.
    if (text.size() > kMaxTraceText)
        text.resize(kMaxTraceText);
    TraceEntry(log, text, nSocket, bFailure, nWsaError, nLocalError, bForce);
}
