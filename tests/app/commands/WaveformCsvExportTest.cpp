// Save Waveform as CSV: the file byte for byte, the suggested name, a file that cannot be written.
#include "AppTestSupport.h"

#include "app/commands/WaveformCsvExport.h"
#include "app/document/Zant32Doc.h"
#include "foundation/Numbers.h"
#include "foundation/Prompt.h"
#include "foundation/StringTable.h"
#include "model/TestSetup.h"
#include "resources/StringIds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sys/stat.h>

using namespace zant::test;

namespace
{

// A ramp of one ohm per sample over a fixed 10-inch window, with sample 100 without data.
CTestSetup RampTest()
{
    CTestSetup t;
    t.m_dWindowWidth = 10.0;
    double* p = t.m_wfMeasured.GetArray();
    for (int i = 0; i < CWaveform::kPoints; ++i)
        p[i] = i;
    p[100] = CWaveform::kNoData;
    t.m_wfMeasured.m_bValid = TRUE;
    t.m_Result.m_bHasResult = TRUE;
    return t;
}

// The file as it must read, computed straight from the ramp: x = k * r, r = 250 / (N - 1); picked
// at the truncated position when shrinking, x itself when enlarging; the marker wherever the
// no-data sample takes part.
std::string Expected(int n)
{
    std::string s;
    const double r = 250.0 / (n - 1);
    for (int k = 0; k < n; ++k)
    {
        const double x = k * r;
        double v = n < 251 ? std::floor(x) : x;
        const bool touches = n < 251 ? std::floor(x) == 100.0 : (x > 99.0 && x < 101.0);
        if (touches)
            v = CWaveform::kNoData;
        s += zant::Format("%1.2f,\r\n", v);
    }
    return s + "\r\n\r\n10.00, Inches, Window Width";
}

TEST(WaveformCsvExportTest, FileByteForByteAtEachPointCount)
{
    const CTestSetup t = RampTest();
    for (int n : {250, 500, 1000})
    {
        SCOPED_TRACE(n);
        EXPECT_EQ(CWaveformCsvExport::Format(t, n), Expected(n));
    }
    // No value in the file is a mixture of the marker with data.
    const std::vector<double> v = CWaveformCsvExport::Resample(t, 1000);
    for (double d : v)
        EXPECT_TRUE(d == CWaveform::kNoData || d >= 0.0) << d;
}

class WaveformCsvCommandTest : public CAppTest
{
protected:
    CZant32Doc m_doc;
};

TEST_F(WaveformCsvCommandTest, SuggestedNameWriteAndFailure)
{
    const std::string board = m_settings.Dir().File("Lot12.zif");
    EXPECT_EQ(CWaveformCsvExport::SuggestName(board), m_settings.Dir().File("Lot121.csv"));
    WriteFile(m_settings.Dir().File("Lot121.csv"), "x");
    EXPECT_EQ(CWaveformCsvExport::SuggestName(board), m_settings.Dir().File("Lot122.csv"));

    m_doc.AddTest(RampTest());
    EXPECT_FALSE(CWaveformCsvExport::CanRun(m_doc));
    m_doc.SelectTest(0);
    EXPECT_TRUE(CWaveformCsvExport::CanRun(m_doc));

    const std::string out = m_settings.Dir().File("out.csv");
    m_prompt.m_files = {out};
    CWaveformCsvExport::Run(m_doc, m_prompt, [](int& n) -> BOOL { n = 250; return TRUE; });
    EXPECT_EQ(ReadFile(out), Expected(250));
    EXPECT_EQ(m_prompt.m_filters.back(), LoadStr(IDS_CSV_WAVEFORM_FILES_CSV));

    // Cancelled point dialog: no picker.
    CWaveformCsvExport::Run(m_doc, m_prompt, [](int&) -> BOOL { return FALSE; });
    EXPECT_EQ(m_prompt.m_filters.size(), 1U);

    // A folder that does not exist: the access message, nothing written.
    const std::string bad = m_settings.Dir().File("missing/out.csv");
    m_prompt.m_files = {bad};
    CWaveformCsvExport::Run(m_doc, m_prompt, [](int& n) -> BOOL { n = 500; return TRUE; });
    ASSERT_EQ(m_prompt.m_messages.size(), 1U);
    EXPECT_EQ(m_prompt.m_messages[0], zant::Format(LoadStr(IDS_THE_FILE_COULD_NOT).c_str(), bad.c_str()));
    struct stat st;
    EXPECT_NE(::stat(bad.c_str(), &st), 0);
}

} // namespace
