// Feeds arbitrary bytes as an exchange file through the line XML reader the way the importers
// use it: header elements, the loop over the setup blocks, elements read by tag and by line.
#include "foundation/OrvinXMLFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{

// One path serves the whole process, and the process ID in it keeps fuzzers running side by side
// from overwriting each other's input.
const std::string& FuzzFile()
{
    static const std::string path = []
    {
        const char* tmp = std::getenv("TMPDIR");
        return std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/zant-fuzz-xml-" +
               std::to_string(::getpid()) + ".xml";
    }();
    // The handler is registered after path is built, and exit undoes both in reverse order, so
    // path still exists when the handler calls back into FuzzFile.
    static const bool cleanup = [] { return std::atexit([] { ::unlink(FuzzFile().c_str()); }) == 0; }();
    (void)cleanup;
    return path;
}

void ReadBlock(COrvinXMLFile& file, const char* block)
{
    const char* const tags[] = {"Impedance", "Notes", "Name", "Setup", "Tolerance"};
    const auto start = file.GetPosition();
    for (const char* tag : tags)
    {
        // Going back to the block's start lets each tag be found whatever order the elements have
        // in the file.
        file.Seek(static_cast<std::int64_t>(start), CStdioFile::begin);
        if (!file.FindElement(tag, block, 1, FALSE))
            continue;
        const auto at = file.GetPosition();
        std::string text;
        file.ReadElementText(text, tag);
        file.Seek(static_cast<std::int64_t>(at), CStdioFile::begin);
        int n = 0;
        file.ReadInt(n, nullptr);
        file.Seek(static_cast<std::int64_t>(at), CStdioFile::begin);
        double d = 0;
        file.ReadDouble(d, tag);
        COrvinXMLFile::ExtractElementText(text.c_str(), nullptr);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = FuzzFile();
    // Mode wb empties the file first, so no tail of a longer earlier input is left behind this
    // one.
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    COrvinXMLFile file;
    if (!file.Open(path, CStdioFile::modeRead))
        return 0;
    if (file.FindElement("Header", "OrvinXML", 1, TRUE))
        ReadBlock(file, "Header");
    // Setup blocks are asked for by number, counting from 1; the cap of 8 bounds the work one
    // input can cause.
    for (int i = 1; i <= 8 && file.FindElement("Setup", nullptr, i, TRUE); ++i)
        ReadBlock(file, "Setup");
    std::string line;
    file.SeekToBegin();
    while (file.ReadString(line))
    {
    }
    file.Close();
    return 0;
}
