#pragma once
// The worker's optional trace log: a text file of its steps, one entry at a time, each behind
// prefixes that show the failure flag, the recorded codes and the socket's readiness. The file
// is closed and reopened for appending after each entry, so a log survives a crash up to its
// last entry. Tracing never fails a step and never changes the thread's last socket error.
#include <cstdio>
#include <string>
#include <string_view>

class CChannelTraceLog
{
public:
    static constexpr std::size_t kPathSize = 200;

    CChannelTraceLog();
    virtual ~CChannelTraceLog();
    CChannelTraceLog(const CChannelTraceLog&) = delete;
    CChannelTraceLog& operator=(const CChannelTraceLog&) = delete;

    // Opens the file for appending or anew, writes the local time when asked, then the header
    // and a line feed. Keeps the path for reopening when it is shorter than 199 chars.
    bool Open(const std::string& path, const char* pszHeader, bool bAppend, bool bTimestamp);
    // Closes and reopens the file for appending and writes an empty line.
    bool Reopen();
    void WriteLine(std::string_view text);
    void WriteTimestamp();
    void Close();
    bool IsOpen() const { return m_pFile != nullptr; }

private:
    std::FILE* m_pFile = nullptr;
    char m_szPath[kPathSize] = {};
};

// "[wsaError%d  local%d  lastwsa%d] "
std::string FormatErrorPrefix(int nWsaError, int nLocalError, int nLastWsaError);
// "[W%d  R%d  E%d] ", or "[W%d  R%d  E%d  wsa%d] " when the probe failed.
std::string FormatSocketStatus(int nSocket);

// Writes one entry when it is forced, the failure flag is set or a code is set.
void TraceEntry(CChannelTraceLog& log, std::string_view text, int nSocket, bool bFailure, int nWsaError,
                int nLocalError, bool bForce);
// TraceEntry of a fixed text joined with a variable one, at most 199 chars, the variable text cut.
// A "%s" in the fixed text marks where the variable text goes, else it follows the fixed text.
void TraceText(CChannelTraceLog& log, std::string_view fixed, std::string_view variable, int nSocket, bool bFailure,
               int nWsaError, int nLocalError, bool bForce);
