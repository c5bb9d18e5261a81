/*
 * Checks the waveform file, which holds one measured test with its notes, board header and
 * overlays. Store is compared byte for byte with files put together by the fixture helpers, and
 * Load and CBoardArchive::Open have to bring the same data back. Numbered traces tell the
 * waveforms apart: the measured one is mostly 2 and the overlays 3 and 4, so a swapped or lost
 * waveform shows up. The remaining tests cover the version limits, cut files, a failed write and
 * the loading of demonstration waveforms, whose rules differ from those of Load.
 */
#include "app/document/WaveformFile.h"
#include "BoardFileRecords.h"
#include "app/document/BoardArchive.h"
#include "foundation/Archive.h"

#include <gtest/gtest.h>

using namespace zant::test;

namespace
{

// Takes the header from the same fixture that the expected bytes are built from, so that the two
// can be compared whole.
CWaveformFile::CBoardHeader HeaderOf(const SBoardFixture& f)
{
    CWaveformFile::CBoardHeader h;
    h.m_strPartNumber = f.part;
    h.m_strBoardType = f.type;
    h.m_strCustomer = f.customer;
    h.m_strRevisionNumber = f.revision;
    h.m_Timestamp = f.time;
    return h;
}

// The fixture's first test as the program holds it, with a measurement of trace nMeasured.
std::unique_ptr<CTestSetup> FirstTest(const SBoardFixture& f, int nMeasured)
{
    auto ts = std::make_unique<CTestSetup>(FALSE);
    // The fixture keeps its tests as serialized bytes, so the test is read through the archive
    // code and has the very fields that the expected file contains.
    CArchive ar(f.tests.at(0), "test.zvf");
    CTestSetupArchive::Serialize(*ts, ar);
    ts->SetMeasuredWaveform(MakeWaveform(nMeasured));
    return ts;
}

double LoadZvf(CBoardContent& c, const std::string& bytes)
{
    CArchive ar(bytes, "/waves/w1.zvf");
    const double v = CWaveformFile::Load(c, ar);
    // A reader that skipped or misjudged a field could still return the right version; leftover
    // bytes give it away.
    EXPECT_EQ(ar.BytesRemaining(), 0u);
    return v;
}

} // namespace

TEST(WaveformFile, WritesTheCurrentLayout)
{
    const SBoardFixture f = SBoardFixture::Typical();
    auto ts = FirstTest(f, 2);
    const struct
    {
        std::vector<int> overlays;
    } cases[] = {{{}}, {{3, 4}}};
    for (const auto& c : cases)
    {
        std::vector<CWaveform> overlays;
        for (int n : c.overlays)
            overlays.push_back(MakeWaveform(n));
        CArchive ar("/waves/w1.zvf");
        CWaveformFile::Store(ar, *ts, f.notes, HeaderOf(f), overlays);
        // The whole buffer has to match, once without overlays and once with two, so a change in
        // field order, width or count fails here.
        EXPECT_EQ(ar.GetBuffer(), Zvf14_08(f, 2, c.overlays)) << c.overlays.size() << " overlays";
    }
}

TEST(WaveformFile, WrittenFileReadsBackAsOneMeasuredTest)
{
    CTempDir dir;
    const SBoardFixture f = SBoardFixture::Typical();
    auto ts = FirstTest(f, 2);
    // Noted before the file is written, to prove that the result read back is the one the test had
    // then.
    const double dMean = ts->m_Result.m_dMean;
    std::vector<CWaveform> overlays = {MakeWaveform(3), MakeWaveform(4)};
    const std::string path = dir.File("w1.zvf");
    ASSERT_TRUE(CWaveformFile::Write(path, *ts, "my notes", HeaderOf(f), overlays));

    CScriptedPrompt prompt;
    CBoardArchive::COpenResult r = CBoardArchive::Open(path);
    ASSERT_EQ(r.m_nStatus, CBoardArchive::openLoaded);
    const CBoardContent& c = r.m_content;
    ASSERT_EQ(c.m_Tests.size(), 1u);
    const CTestSetup& t = *c.m_Tests[0];
    EXPECT_EQ(t.m_strDescription, "Test 1");
    ExpectTrace(t.m_wfMeasured, 2);
    EXPECT_TRUE(t.m_Result.m_bHasResult);
    EXPECT_DOUBLE_EQ(t.m_Result.m_dMean, dMean);
    EXPECT_EQ(c.m_nCurrentTest, 0);
    // The overlays belong to a test by its ID, so the loaded ID has to be that of the only test in
    // the content.
    EXPECT_EQ(c.m_nOverlayTestId, t.m_nTestID);
    ASSERT_EQ(c.m_Overlays.size(), 2u);
    ExpectTrace(c.m_Overlays[1], 4);
    // The samples for display must be there right after loading, without a further call, and agree
    // with the trace.
    ASSERT_NE(c.m_Overlays[1].m_pDisplay, nullptr);
    EXPECT_EQ((*c.m_Overlays[1].m_pDisplay)[10], TraceSample(4, 10));
    EXPECT_EQ(c.m_strNotes, "my notes");
    EXPECT_EQ(c.m_strPartNumber, f.part);
    EXPECT_EQ(c.m_strRevisionNumber, f.revision);
    EXPECT_EQ(c.m_Timestamp, f.time);
    EXPECT_TRUE(c.m_Groups.empty());
    EXPECT_TRUE(prompt.m_messages.empty());
}

TEST(WaveformFile, VersionsByTheirHundredths)
{
    const SBoardFixture f = SBoardFixture::Typical();
    struct Case
    {
        const char* name;
        std::string bytes;
        double result;
        std::string message;
    };
    const std::string tooOld = "Sorry, the ZVF file that you selected is not compatible with this version of "
                               "Software.\n\nYou need to use the older ZantView.exe application.";
    // The upper limit goes by the version rounded to hundredths: 14.0799 and 14.0849 both count as
    // 14.08, while 14.09 is refused. The lower limit is not rounded: 1.9999 would round to 2.00
    // but is too old. Load returns the version exactly as stored, and 0.0 for a refusal.
    const Case cases[] = {
        {"14.08", Zvf14_08(f, 2, {3}), 14.08, ""},
        {"14.0799", Zvf14_08(f, 2, {3}, 14.0799), 14.0799, ""},
        {"14.0849", Zvf14_08(f, 2, {3}, 14.0849), 14.0849, ""},
        {"2.00", Zvf2_00(f, 2, {3}), 2.0, ""},
        {"2.0049", Zvf2_00(f, 2, {3}, 2.0049), 2.0049, ""},
        {"1.9999", Zvf2_00(f, 2, {3}, 1.9999), 0.0, tooOld},
        {"14.09", Zvf14_08(f, 2, {3}, 14.09), 0.0,
         "/waves/w1.zvf\n\nUnable to load File Version V14.09\nCurrent Version is V14.08"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CScriptedPrompt prompt;
        CBoardContent content;
        content.m_strPartNumber = "kept";
        CArchive ar(c.bytes, "/waves/w1.zvf");
        EXPECT_EQ(CWaveformFile::Load(content, ar), c.result);
        // A refusal gives exactly one message and must leave the content as it was, which the part
        // number set beforehand shows.
        if (c.result == 0.0)
        {
            EXPECT_EQ(prompt.m_messages, std::vector<std::string>{c.message});
            EXPECT_EQ(content.m_strPartNumber, "kept");
            continue;
        }
        EXPECT_EQ(ar.BytesRemaining(), 0u);
        EXPECT_TRUE(prompt.m_messages.empty());
        ASSERT_EQ(content.m_Tests.size(), 1u);
        ExpectTrace(content.m_Tests[0]->m_wfMeasured, 2);
        ASSERT_EQ(content.m_Overlays.size(), 1u);
        ExpectTrace(content.m_Overlays[0], 3);
        EXPECT_EQ(content.m_strNotes, f.notes);
        EXPECT_EQ(content.m_strCustomer, f.customer);
        EXPECT_EQ(content.m_Timestamp, f.time);
    }
}

TEST(WaveformFile, Version16_06HoldsABoardBody)
{
    const SBoardFixture f = SBoardFixture::Typical();
    CBoardContent c;
    EXPECT_EQ(LoadZvf(c, Board16_07(f, 16.06)), 16.06);
    EXPECT_EQ(c.m_Tests.size(), 2u);
    EXPECT_EQ(c.m_Groups.size(), 5u);
    EXPECT_EQ(c.m_strExtraHeader, f.extra);
    // A board body selects no test, whereas a file with a single waveform makes its test current,
    // with index 0.
    EXPECT_EQ(c.m_nCurrentTest, -1);
}

TEST(WaveformFile, DamagedFileFailsAndKeepsWhatWasThere)
{
    const SBoardFixture f = SBoardFixture::Typical();
    const std::string whole = Zvf2_00(f, 2, {3});
    // Tries cut lengths from 0 in steps of 13, leaving out the whole length, which would load.
    // Where n % 251 is 7 the step is 1, which shifts the later lengths against the 13-byte
    // pattern: 2015 = 8 * 251 + 7 is followed by 2016, not 2028.
    for (std::size_t n = 0; n < whole.size(); n += (n % 251 == 7 ? 1 : 13))
    {
        CBoardContent c;
        c.m_strPartNumber = "kept";
        CArchive ar(whole.substr(0, n), "w.zvf");
        EXPECT_THROW(CWaveformFile::Load(c, ar), CArchiveException) << n;
        // Load has to read everything before it changes the content, or a cut late in the file
        // would leave half a board behind.
        EXPECT_EQ(c.m_strPartNumber, "kept");
        EXPECT_TRUE(c.m_Tests.empty());
    }
    CBytes manyOverlays;
    // Replaces the 16-bit overlay count at the end with 0xFFFF, MFC's mark for a 32-bit count that
    // follows, and claims 500000 overlays without any data. Load must fail as it does for a cut
    // file.
    manyOverlays.Raw(Zvf14_08(f, 2, {}).substr(0, Zvf14_08(f, 2, {}).size() - 2)).U16(0xFFFF).U32(500000);
    CBoardContent c;
    CArchive ar(manyOverlays.Get(), "w.zvf");
    EXPECT_THROW(CWaveformFile::Load(c, ar), CArchiveException);
}

TEST(WaveformFile, WriteToAFolderThatIsNotThereFails)
{
    CTempDir dir;
    const SBoardFixture f = SBoardFixture::Typical();
    auto ts = FirstTest(f, 2);
    std::vector<CWaveform> none;
    CScriptedPrompt prompt;
    const std::string path = dir.File("missing/w1.zvf");
    EXPECT_FALSE(CWaveformFile::Write(path, *ts, "", HeaderOf(f), none));
    EXPECT_EQ(prompt.m_messages, std::vector<std::string>{"The file\n'" + path + "'\ncould not be accessed."});
}

TEST(WaveformFile, DemonstrationWaveforms)
{
    CTempDir dir;
    SBoardFixture f = SBoardFixture::Typical();
    WriteFile(dir.File("current.zvf"), Zvf14_08(f, 2, {}));
    // Version 1.60 is accepted for a demonstration although Load refuses 1.9999. Version 16.06 is
    // the reverse: Load takes it as a board, but here it is refused.
    WriteFile(dir.File("v160.zvf"), Zvf14_08(f, 4, {}, 1.6));
    WriteFile(dir.File("v1606.zvf"), Zvf14_08(f, 4, {}, 16.06));
    WriteFile(dir.File("cut.zvf"), Zvf14_08(f, 4, {}).substr(0, 2500));
    const std::string mismatch =
        "Problem :- ZVF file type not compatable with selected test !\n(mismatch Single Ended Vs Differential)";
    struct Case
    {
        std::string file;
        int testType;
        BOOL result;
        int trace;
        std::string message;
    };
    // The same kind of test record passes for single ended and groundless differential and is
    // refused for differential alone.
    const Case cases[] = {
        {"current.zvf", TypeSingleEnded, TRUE, 2, ""},
        {"v160.zvf", TypeGroundlessDifferential, TRUE, 4, ""},
        {"current.zvf", TypeDifferential, FALSE, 0, mismatch},
        {"v1606.zvf", TypeSingleEnded, FALSE, 0,
         dir.File("v1606.zvf") + "\n\nUnable to load File Version V16.06\nCurrent Version is V14.08"},
        {"missing.zvf", TypeSingleEnded, FALSE, 0,
         "The file\n'" + dir.File("missing.zvf") + "'\ncould not be accessed."},
        {"cut.zvf", TypeSingleEnded, FALSE, 0,
         dir.File("cut.zvf") + "\n\nThe file is damaged or incomplete and could not be read."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file + " type " + std::to_string(c.testType));
        CScriptedPrompt prompt;
        // Starts with a trace that no case loads. After a failure the waveform must be invalid,
        // unlike the content given to Load, which is kept; damage is reported by message and
        // FALSE, not by an exception.
        CWaveform wf = MakeWaveform(5);
        EXPECT_EQ(CWaveformFile::LoadDemonstrationWaveform(dir.File(c.file), c.testType, wf), c.result);
        if (c.result)
        {
            ExpectTrace(wf, c.trace);
            ASSERT_NE(wf.m_pDisplay, nullptr);
            EXPECT_EQ((*wf.m_pDisplay)[0], TraceSample(c.trace, 0));
            EXPECT_TRUE(prompt.m_messages.empty());
        }
        else
        {
            EXPECT_FALSE(wf.m_bValid);
            EXPECT_EQ(prompt.m_messages, std::vector<std::string>{c.message});
        }
    }
}
