#include "app/document/DatalogInfo.h"

namespace
{

// strftime into 128 bytes; empty when the result does not fit (or is empty).
std::string FormatTime(const char* format, const std::tm& when)
{
    char buffer[128];
    const std::size_t n = std::strftime(buffer, sizeof(buffer), format, &when);
    return std::string(buffer, n);
}

} // namespace

int CDatalogInfo::GetBoardStatus() const
{
    if (m_nFailCount != 0)
        return 3;
    if (m_nPassCount != 0 && m_nUntestedCount == 0)
        return 1;
    return 0;
}

void CDatalogInfo::StampDateTime(std::time_t now)
{
    std::tm local{};
    localtime_r(&now, &local);
    m_strTime = FormatTime("%H:%M", local);
    m_strDate = m_strDateFormat.empty() ? std::string() : FormatTime(m_strDateFormat.c_str(), local);
}
