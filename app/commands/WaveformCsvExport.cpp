/*
 * Writes the current test's measured trace to a CSV file that the user picks. Run asks for the
 * point count first, then for the file, offering the name from SuggestName, and builds the text
 * only once both are settled. Format takes its values from Resample, so the no-data markers reach
 * the file as plain numbers. The methods share no state: all they use comes from the test, the
 * document and the prompt passed in.
 */
#include "app/commands/WaveformCsvExport.h"

#include "app/document/Zant32Doc.h"
#include "foundation/Numbers.h"
#include "foundation/Prompt.h"
#include "foundation/StringTable.h"
#include "model/TDRCalculations.h"
#include "model/TestSetup.h"
#include "platform/AtomicFile.h"
#include "resources/StringIds.h"

#include <algorithm>
#include <sys/stat.h>

std::vector<double> CWaveformCsvExport::Resample(const CTestSetup& test, int nPoints)
{
    CWaveform::Trace trace{};
    test.m_wfMeasured.GetDisplayData(trace);
    const std::vector<double> src(trace.begin(), trace.end());
    std::vector<double> dst(static_cast<std::size_t>(std::max(nPoints, 0)));
    CTDRCalculations::Resample(src, dst);
    // The step below divides by the size less one: one value would divide by zero, and none would
    // wrap the unsigned size.
    if (dst.size() < 2)
        return dst;
    // Where the interpolation mixed a no-data marker with its neighbour, the marker stands.
    const int nLast = static_cast<int>(src.size()) - 1;
    // Source samples per output value, so that the first and last values fall on the first and
    // last samples. With 5 samples and 9 values r is 4 / 8 = 0.5; value 3 lies at x = 1.5, between
    // samples 1 and 2, and a marker in either one wins.
    const double r = static_cast<double>(nLast) / static_cast<double>(dst.size() - 1);
    for (std::size_t i = 0; i < dst.size(); ++i)
    {
        const double x = static_cast<double>(i) * r;
        const int k = std::min(zant::TruncToInt(x), nLast);
        const int k1 = std::min(k + 1, nLast);
        // With fewer values than samples, or when x falls exactly on a sample, only sample k
        // decides.
        const bool bInterpolated = dst.size() >= src.size() && x - k > 0.0;
        if (src[static_cast<std::size_t>(k)] == CWaveform::kNoData ||
            (bInterpolated && src[static_cast<std::size_t>(k1)] == CWaveform::kNoData))
            dst[i] = CWaveform::kNoData;
    }
    return dst;
}

std::string CWaveformCsvExport::Format(const CTestSetup& test, int nPoints)
{
    std::string out;
    // nPoints must not be negative here, as the cast would ask for a huge buffer; Run has turned
    // away zero and less before it calls.
    out.reserve(static_cast<std::size_t>(nPoints) * 12 + 64);
    for (double v : Resample(test, nPoints))
        out += zant::Format("%1.2f,\r\n", v);
    out += "\r\n\r\n";
    const int unit = test.m_nHorizontalUnits;
    out += zant::Format("%1.2f, %s, Window Width", test.GetFullScale(unit), CTestSetup::GetUnitString(unit, FALSE).c_str());
    return out;
}

std::string CWaveformCsvExport::SuggestName(const std::string& boardPath)
{
    std::string stem = boardPath;
    const std::size_t slash = stem.find_last_of('/');
    const std::size_t dot = stem.find_last_of('.');
    // A dot before the last slash belongs to a folder: "/jobs.old/board" has no extension to cut
    // and keeps its whole path.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        stem.erase(dot);
    for (int n = 1;; ++n)
    {
        const std::string name = stem + std::to_string(n) + "." + LoadStr(IDS_CSV);
        struct stat st;
        if (::stat(name.c_str(), &st) != 0)
            return name;
    }
}

BOOL CWaveformCsvExport::CanRun(CZant32Doc& doc)
{
    const CTestSetup* test = doc.GetCurrentTest();
    return test != nullptr && !test->m_Result.IsUntested() ? TRUE : FALSE;
}

void CWaveformCsvExport::Run(CZant32Doc& doc, IPrompt& prompt, const std::function<BOOL(int& nPoints)>& askPoints)
{
    const CTestSetup* test = doc.GetCurrentTest();
    // The preset handed to askPoints, which may overwrite it.
    int nPoints = 1000;
    if (test == nullptr || !askPoints || !askPoints(nPoints) || nPoints <= 0)
        return;
    std::string chosen;
    if (!prompt.BrowseForFile(false, LoadStr(IDS_EXPORT_CSV_WAVEFORM), LoadStr(IDS_CSV), SuggestName(doc.GetPathName()),
                              LoadStr(IDS_CSV_WAVEFORM_FILES_CSV), chosen) ||
        chosen.empty())
        return;
    const std::string text = Format(*test, nPoints);
    if (zant::platform::WriteFileAtomically(chosen, text) != 0)
        prompt.MessageBox(zant::Format(LoadStr(IDS_THE_FILE_COULD_NOT).c_str(), chosen.c_str()), std::string(),
                          MB_OK | MB_ICONWARNING);
}
