#pragma once
// Points the program's registry at a fresh file in a folder of its own while it lives, and
// back at the file it named before when it goes.
#include "support/TestSupport.h"

#include <cstdlib>
#include <string>

namespace zant::test
{

class CRegistryTestFile
{
public:
    CRegistryTestFile() : m_strPath(m_dir.File("Zant32.reg"))
    {
        const char* old = std::getenv("ZANT_REGISTRY_FILE");
        m_strOld = old ? old : "";
        ::setenv("ZANT_REGISTRY_FILE", m_strPath.c_str(), 1);
    }
    ~CRegistryTestFile() { ::setenv("ZANT_REGISTRY_FILE", m_strOld.c_str(), 1); }
    CRegistryTestFile(const CRegistryTestFile&) = delete;
    CRegistryTestFile& operator=(const CRegistryTestFile&) = delete;

    const std::string& Path() const { return m_strPath; }

private:
    CTempDir m_dir;
    std::string m_strPath;
    std::string m_strOld;
};

} // namespace zant::test
