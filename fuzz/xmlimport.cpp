// Feeds arbitrary bytes as an exchange file through the import of setup blocks the way the
// importer does it: blocks 1, 2, 3 ... into one reused test with the import log open, until
// a block is missing.
#include "foundation/OrvinDebugTextFile.h"
#include "foundation/OrvinXMLFile.h"
#include "model/TestSetup.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{

constexpr int kMostBlocks = 64;

std::string& Folder()
{
    static std::string folder;
    return folder;
}

void RemoveFiles()
{
    for (const char* name : {"/import.xml", "/import.txt", "/settings.reg", "/settings.reg.lock"})
        ::unlink((Folder() + name).c_str());
    ::rmdir(Folder().c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Settings and logs of the import stay in a folder of this run.
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/zant-fuzz-import-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        std::abort();
    Folder() = pattern;
    ::setenv("ZANT_REGISTRY_FILE", (Folder() + "/settings.reg").c_str(), 1);
    ::setenv("APPDATA", Folder().c_str(), 1);
    std::atexit(RemoveFiles);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = Folder() + "/import.xml";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    COrvinXMLFile file;
    if (!file.Open(path, CStdioFile::modeRead))
        return 0;
    COrvinDebugTextFile log;
    log.m_bTimestamp = FALSE;
    log.SetFilePath((Folder() + "/import.txt").c_str());
    log.ClearFile();
    log.OpenForAppend();
    CTestSetup test(FALSE);
    for (int n = 1; n <= kMostBlocks && test.LoadFromXMLFile(file, "Setup", n, log); ++n)
    {
        // The file stands at the block that was imported.
        std::string line;
        if (!file.ReadString(line) || line.find("<Setup>") == std::string::npos)
            std::abort();
    }
    log.Close();
    file.Close();
    return 0;
}
