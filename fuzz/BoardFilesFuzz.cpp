// Reads bytes as a board file, a board snapshot (ZANT_FUZZ_SNAPSHOT) or a waveform file
// (ZANT_FUZZ_WAVEFORM), as opening a file does. A load either reads the whole file or fails
// and leaves the board it was given as it was; whatever loaded is written again and must read
// back to the same bytes.
#include "app/document/BoardArchive.h"
#include "app/document/WaveformFile.h"
#include "foundation/Archive.h"
#include "foundation/Prompt.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{

#if defined(ZANT_FUZZ_SNAPSHOT)
const char* const kPath = "fuzz.snap";
#elif defined(ZANT_FUZZ_WAVEFORM)
const char* const kPath = "fuzz.zvf";
#else
const char* const kPath = "fuzz.zif";
#endif

CSilentPrompt g_prompt;
std::string g_strSettings;

void RemoveSettings()
{
    std::remove(g_strSettings.c_str());
}

double Load(CBoardContent& content, const std::string& bytes)
{
    CArchive ar(bytes, kPath);
#ifdef ZANT_FUZZ_WAVEFORM
    return CWaveformFile::Load(content, ar);
#else
    return CBoardArchive::Load(content, ar);
#endif
}

std::string Store(CBoardContent& content)
{
    CArchive ar(kPath);
#ifdef ZANT_FUZZ_WAVEFORM
    if (content.m_nCurrentTest == 0)
    {
        CWaveformFile::CBoardHeader header;
        header.m_strPartNumber = content.m_strPartNumber;
        header.m_strBoardType = content.m_strBoardType;
        header.m_strCustomer = content.m_strCustomer;
        header.m_strRevisionNumber = content.m_strRevisionNumber;
        header.m_Timestamp = content.m_Timestamp;
        CWaveformFile::Store(ar, *content.m_Tests[0], content.m_strNotes, header, content.m_Overlays);
        return ar.GetBuffer();
    }
    // A board body: written as a waveform file marks it.
    CBoardArchive::Store(content, ar, content.m_Timestamp);
    CArchive marked(kPath);
    marked.WriteDouble(16.06);
    return marked.GetBuffer() + ar.GetBuffer().substr(8);
#else
    CBoardArchive::Store(content, ar, content.m_Timestamp);
    return ar.GetBuffer();
#endif
}

} // namespace

// The oldest test records read two settings: keep them away from the settings of the user.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_strSettings =
        (std::filesystem::temp_directory_path() / ("zant-fuzz-boards-" + std::to_string(::getpid()) + ".reg")).string();
    ::setenv("ZANT_REGISTRY_FILE", g_strSettings.c_str(), 1);
    std::atexit(RemoveSettings);
    CPrompt::Install(&g_prompt);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CBoardContent content;
    content.m_strPartNumber = "kept";
    double dVersion = 0.0;
    try
    {
        dVersion = Load(content, std::string(reinterpret_cast<const char*>(data), size));
    }
    catch (const CArchiveException&)
    {
        if (content.m_strPartNumber != "kept" || !content.m_Tests.empty())
            std::abort(); // a failed load changed the board
        return 0;
    }
    if (dVersion == 0.0)
    {
        if (content.m_strPartNumber != "kept")
            std::abort();
        return 0;
    }
    const std::string stored = Store(content);
    CBoardContent again;
    if (Load(again, stored) == 0.0 || Store(again) != stored)
        std::abort(); // what was written does not read back the same
    return 0;
}
