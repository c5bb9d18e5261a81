#include "foundation/FileVersionInfo.h"

#include "foundation/Numbers.h"

#include "ZantVersion.h"

CFileVersionInfo::CFileVersionInfo()
{
    // "+ 0" gives 0 for a part the project version leaves out.
    m_strFileVersion =
        FormatVersion(ZANT_VERSION_MAJOR + 0, ZANT_VERSION_MINOR + 0, ZANT_VERSION_PATCH + 0, ZANT_VERSION_TWEAK + 0);
    m_strProductVersion = m_strFileVersion;
}

std::string CFileVersionInfo::FormatVersion(unsigned major, unsigned minor, unsigned build, unsigned revision)
{
    return zant::Format("%02u.%02u.%02u.%02u", major & 0xFFFFu, minor & 0xFFFFu, build & 0xFFFFu, revision & 0xFFFFu);
}
