#pragma once
// The version of the running program as text, "%02u.%02u.%02u.%02u" of major, minor, build
// and revision (about box, status bar, page headers, colour-scheme files, the remote
// version query).
#include <string>

class CFileVersionInfo
{
public:
    CFileVersionInfo();
    virtual ~CFileVersionInfo() = default;

    std::string GetProductVersion() const { return m_strProductVersion; }

    // Formats four version parts, each taken as 16 bits.
    static std::string FormatVersion(unsigned major, unsigned minor, unsigned build, unsigned revision);

    std::string m_strFileVersion;
    std::string m_strProductVersion;
};
