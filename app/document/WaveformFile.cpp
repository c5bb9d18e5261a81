/*
 * Writes one measured test with its notes, header texts and overlays to an archive and reads such
 * files back. The fields carry no tags, so Store and ReadSingleTest must go through them in the
 * same order, after the version number. Load picks the reader by that version and fills a local
 * board, so the caller's content changes only at the end. LoadDemonstrationWaveform takes a
 * shorter way and stops after the measured waveform. Archive exceptions pass out of Load but
 * become messages in LoadDemonstrationWaveform.
 */
#include "app/document/WaveformFile.h"

#include "app/document/BoardArchive.h"
#include "foundation/Archive.h"
#include "foundation/FileException.h"
#include "foundation/Numbers.h"
#include "foundation/Prompt.h"
#include "foundation/StringTable.h"
#include "model/TestSetupArchive.h"
#include "resources/StringIds.h"

#include <algorithm>
#include <memory>

namespace
{

constexpr std::size_t kUnusedBlock = 144; // in a 2.00 file, after the measured waveform
// Every waveform record holds at least its first word, the serial number and one trace.
constexpr std::size_t kMinWaveformRecord = 4 + 4 + CWaveform::kPoints * 8;

void ReadOverlays(CBoardContent& c, CArchive& ar)
{
    const std::size_t nCount = ar.ReadCount(kMinWaveformRecord);
    for (std::size_t i = 0; i < nCount; ++i)
        c.m_Overlays.emplace_back().Serialize(ar); // the whole list is dropped when one fails
}

// The 2.00 and 14.08 layouts: one test with its measured waveform.
void ReadSingleTest(CBoardContent& c, CArchive& ar, bool bVersion2)
{
    auto pTest = std::make_unique<CTestSetup>(FALSE);
    CTestSetupArchive::Serialize(*pTest, ar);
    CWaveform measured(CWaveform::kindSingle);
    measured.Serialize(ar);
    // What goes unused in a 2.00 file is still read, since leaving out a read would shift the
    // fields after it.
    if (bVersion2)
        ar.ReadBytes(kUnusedBlock);
    c.m_strNotes = ar.ReadString();
    if (bVersion2)
        ar.ReadInt64();
    c.m_strPartNumber = ar.ReadString();
    c.m_strBoardType = ar.ReadString();
    c.m_strCustomer = ar.ReadString();
    c.m_strRevisionNumber = ar.ReadString();
    c.m_Timestamp = ar.ReadInt64();
    if (bVersion2)
    {
        for (int i = 0; i < 3; ++i)
            ar.ReadString();
    }
    ReadOverlays(c, ar);
    if (bVersion2)
    {
        for (int i = 0; i < 2; ++i)
            ar.ReadString();
    }
    // The stored waveform is the test's measurement, evaluated anew; the overlays are drawn
    // with this test.
    c.m_nOverlayTestId = pTest->m_nTestID;
    // The test is completed while pTest still owns it; the move into the list leaves pTest null.
    pTest->m_bSelected = TRUE;
    pTest->SetMeasuredWaveform(measured);
    c.m_Tests.push_back(std::move(pTest));
    c.m_nCurrentTest = 0;
}

} // namespace

// Matches the 14.08 path of ReadSingleTest, without the extra fields of 2.00. A field added here
// alone would put the reader out of step.
void CWaveformFile::Store(CArchive& ar, CTestSetup& test, const std::string& notes, const CBoardHeader& header,
                          std::vector<CWaveform>& overlays)
{
    ar.WriteDouble(kVersion);
    CTestSetupArchive::Serialize(test, ar);
    test.m_wfMeasured.Serialize(ar);
    ar.WriteString(notes);
    ar.WriteString(header.m_strPartNumber);
    ar.WriteString(header.m_strBoardType);
    ar.WriteString(header.m_strCustomer);
    ar.WriteString(header.m_strRevisionNumber);
    ar.WriteInt64(header.m_Timestamp);
    ar.WriteCount(overlays.size());
    for (CWaveform& wf : overlays)
        wf.Serialize(ar);
}

BOOL CWaveformFile::Write(const std::string& path, CTestSetup& test, const std::string& notes,
                          const CBoardHeader& header, std::vector<CWaveform>& overlays)
{
    try
    {
        CArchive ar(path);
        Store(ar, test, notes, header, overlays);
        // Reached only when every field was stored without an exception, so a half-filled archive
        // is not saved.
        ar.SaveToFile();
        return TRUE;
    }
    catch (const CFileException&)
    {
        CBoardArchive::ShowAccessMessage(path);
        return FALSE;
    }
}

double CWaveformFile::Load(CBoardContent& content, CArchive& ar)
{
    const double dVersion = ar.ReadDouble();
    if (dVersion < 2.0)
    {
        CPrompt::Message(LoadStr(IDS_SORRY_THE_ZVF_FILE));
        return 0.0;
    }
    // The 0.004 keeps a double just under its decimal value from being cut to the hundredth below:
    // 14.08 gives 1408.4 and so 1408.
    const int k = zant::TruncToInt((dVersion + 0.004) * 100.0);
    CBoardContent loaded;
    if (k == 200 || k == 1408)
        ReadSingleTest(loaded, ar, k == 200);
    else if (k == 1606)
        CBoardArchive::LoadBody(loaded, ar);
    else
    {
        CBoardArchive::ShowVersionMessage(ar.GetFilePath(), dVersion, kVersion, LoadStr(IDS_ORVIN_VIDOZ9I));
        return 0.0;
    }
    for (CWaveform& wf : loaded.m_Overlays)
        wf.GetDisplayData();
    content = std::move(loaded);
    return dVersion;
}

BOOL CWaveformFile::LoadDemonstrationWaveform(const std::string& path, int nTestType, CWaveform& wf)
{
    // Cleared first, so that the early returns for an unaccepted version or an unreadable file
    // leave wf not valid.
    wf.m_bValid = FALSE;
    try
    {
        CArchive ar = CArchive::OpenForLoading(path);
        const double dVersion = ar.ReadDouble();
        // In hundredths, so 1.20 is 120. Version 16.06, which Load accepts, is not in this list.
        static constexpr int kAccepted[] = {120, 130, 140, 150, 160, 200, 1408};
        const int k = zant::TruncToInt(dVersion * 100.0);
        if (std::find(std::begin(kAccepted), std::end(kAccepted), k) == std::end(kAccepted))
        {
            CBoardArchive::ShowVersionMessage(path, dVersion, kVersion);
            return FALSE;
        }
        CTestSetup stored(FALSE); // read past and dropped
        CTestSetupArchive::Serialize(stored, ar);
        // Read into a local, so that an exception halfway leaves no partial trace in wf.
        CWaveform loaded(CWaveform::kindSingle);
        loaded.Serialize(ar);
        wf = loaded;
    }
    catch (const CFileException&)
    {
        CBoardArchive::ShowAccessMessage(path);
        return FALSE;
    }
    catch (const CArchiveException&)
    {
        CBoardArchive::ShowDamagedMessage(path);
        return FALSE;
    }
    wf.GetDisplayData();
    // The kind is checked only now because it belongs to the loaded waveform; a single trace is
    // refused just for a differential test.
    if (wf.m_nKind == CWaveform::kindSingle && nTestType == TypeDifferential)
    {
        CPrompt::Message(LoadStr(IDS_PROBLEM_ZVF_FILE_TYPE), MB_OK | MB_ICONEXCLAMATION);
        wf.SetKind(CWaveform::kindSingle);
        return FALSE;
    }
    return TRUE;
}
