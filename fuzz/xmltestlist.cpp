// Feeds arbitrary bytes as an XML test-list exchange file through the whole read of the
// import: header, trace, setup blocks and the decided target. Every path the file names is
// mapped into this run's folder, so no input can write anywhere else.
#include "app/document/XmlTestListImport.h"
#include "foundation/FilePath.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{

std::string& Folder()
{
    static std::string folder;
    return folder;
}

void RemoveFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(Folder(), ec);
}

// The file name of path in this run's folder.
std::string IntoFolder(const std::string& path)
{
    const CFilePath p(path);
    std::string name = p.m_strFname + p.m_strExt;
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        name = "mapped";
    return Folder() + "/" + name;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/zant-fuzz-testlist-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        std::abort();
    Folder() = pattern;
    // Settings and the per-user data folder of the run stay in its folder too.
    ::setenv("ZANT_REGISTRY_FILE", (Folder() + "/settings.reg").c_str(), 1);
    ::setenv("APPDATA", Folder().c_str(), 1);
    ::setenv("HOME", Folder().c_str(), 1);
    std::atexit(RemoveFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = Folder() + "/list.xml";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    CXmlTestListImport import;
    if (!import.Read(path, IntoFolder))
        return 0;
    // The target is always a board archive in the run's folder.
    const CFilePath target(import.m_strTargetPath);
    if (target.m_strExt != ".zif" || target.m_strDir != Folder() + "/")
        std::abort();
    if (!import.m_strTracePath.empty() && CFilePath(import.m_strTracePath).m_strDir != Folder() + "/")
        std::abort();
    import.Trace("Saving");
    import.Close();
    return 0;
}
