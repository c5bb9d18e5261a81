// Reads test setup records one after the other, as the test list of a board file holds them,
// through the program's own archive. A record either loads whole or throws CArchiveException
// and leaves the setup as it was; whatever loaded stores and reads back the same. Built twice:
// for a board file and, with ZANT_FUZZ_SNAPSHOT, for a snapshot.
#include "foundation/Archive.h"
#include "model/TestSetup.h"
#include "model/TestSetupArchive.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace
{

#ifdef ZANT_FUZZ_SNAPSHOT
const char* const kPath = "fuzz.snap";
#else
const char* const kPath = "fuzz.zif";
#endif

std::string Stored(CTestSetup& ts, const char* path)
{
    CArchive ar(path);
    ts.Serialize(ar);
    return ar.GetBuffer();
}

std::string g_strSettingsDir;

void RemoveSettings()
{
    std::error_code ec;
    std::filesystem::remove_all(g_strSettingsDir, ec);
}

} // namespace

// The oldest records read two settings: keep them away from the settings of the user, in a
// folder of this run's own.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "zant-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        std::abort();
    g_strSettingsDir = pattern;
    ::setenv("ZANT_REGISTRY_FILE", (g_strSettingsDir + "/settings.reg").c_str(), 1);
    std::atexit(RemoveSettings);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CArchive ar(std::string(reinterpret_cast<const char*>(data), size), kPath);
    CTestSetup ts;
    while (ar.BytesRemaining() > 0)
    {
        // The snapshot form holds every archived member, the measured waveform included.
        const std::string before = Stored(ts, "before.snap");
        const int nID = ts.m_nTestID;
        try
        {
            ts.Serialize(ar);
        }
        catch (const CArchiveException&)
        {
            if (Stored(ts, "before.snap") != before || ts.m_nTestID != nID)
                std::abort();
            break;
        }
        if (ts.m_dVersion != CTestSetup::kCurrentVersion || ts.m_nTestID != nID)
            std::abort();

        const std::string stored = Stored(ts, kPath);
        CArchive in(stored, kPath);
        CTestSetup back;
        back.Serialize(in);
        if (in.BytesRemaining() != 0 || Stored(back, kPath) != stored)
            std::abort();
    }
    return 0;
}
