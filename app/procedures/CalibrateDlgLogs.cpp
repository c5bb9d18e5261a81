// The calibration dialog's two logs: every calibration point ("CalPtLog.txt") and the
// results of a check pass ("CalCheckLog.txt"), "|"-separated under one header line.
#include "app/procedures/CalibrateDlg.h"

#include "app/QtText.h"
#include "app/procedures/CalReferenceTable.h"
#include "foundation/Numbers.h"
#include "foundation/OrvinDebugTextFile.h"
#include "foundation/Prompt.h"
#include "foundation/StringTable.h"
#include "instrument/ZantUSB.h"
#include "model/CH.h"
#include "platform/AtomicFile.h"
#include "resources/StringIds.h"

#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace
{
// Counted with the text before the leading '|' as the first field: that text, 2.0, hardware
// serial, relay serial, board serial. Both record formats must keep this order, since old records
// are found and removed by it.
constexpr int kBoardSerialField = 5;

// The first reference row whose exact value A lies within 0.1 ohm of z; -1 for none.
int RowOfExactA(double z)
{
    for (int r = 0; r < kCalReferenceRows; ++r)
        if (std::fabs(g_CalReferenceTable[r].dExactA - z) <= 0.1)
            return r;
    return -1;
}
} // namespace

// Takes the first row in table order less than 20% away, not the closest, and gives 0.0 when none
// fits. A pair's z is half the row's scale, so it is doubled to compare and the nominal halved to
// return: a pair at 27 becomes 54, 8% off a row of 50, and gives 25.
double CCalibrateDlg::LookupNominal(double z, BOOL bPair)
{
    const double zz = bPair ? 2.0 * z : z;
    for (const SCalReferenceRow& row : g_CalReferenceTable)
        if (std::fabs(zz - row.dNominal) / row.dNominal < 0.2)
            return bPair ? row.dNominal / 2.0 : row.dNominal;
    return 0.0;
}

void CCalibrateDlg::FormatCheckRecord(std::string& out, const CTestSetup& test, const CTestResult& result)
{
    const CCH ch(test.m_nChannelSetup);
    const bool bPair = ch.IsDiffPair() != FALSE;
    double nomZ = 0.0;
    if (bPair)
    {
        // The pair record carries its row's nominal in its own scale: twice the row's, as ZRef.
        const int r = RowOfExactA(test.m_dNominalZ / 2.0);
        nomZ = r >= 0 ? 2.0 * g_CalReferenceTable[r].dNominal : 0.0;
    }
    else
        nomZ = LookupNominal(test.m_dNominalZ, FALSE);
    std::string hw;
    m_pInstrument->GetSerialNumberText(hw, FALSE);
    // The test's nominal must not be zero here. A mean of 51 against a nominal of 50 gives 2.00,
    // and the clamp limits a wild reading to 100 either way.
    const double err = std::clamp((result.m_dMean - test.m_dNominalZ) / test.m_dNominalZ * 100.0, -100.0, 100.0);
    const char s = '|';
    out = zant::Format("%c%1.1f%c%s%c%s%c%s%c%s%c%i%c%1.2f%c%1.2f%c%1.2f%c%1.2f%c", s, 2.0, s, hw.c_str(), s,
                       m_pInstrument->GetRelaySerialText().c_str(), s, m_pInstrument->GetBoardSerialText().c_str(), s,
                       ch.GetName().c_str(), s, bPair ? 0 : 1, s, nomZ, s, test.m_dNominalZ, s, result.m_dMean, s, err,
                       s);
}

// Puts the results of tests A, B and the pair in fixed slots, so repeating a check replaces its
// earlier lines. ResetCheckRecords must have sized the vector before.
void CCalibrateDlg::StoreCheckRecords()
{
    std::string hw;
    m_pInstrument->GetSerialNumberText(hw, TRUE);
    const std::string board = m_pInstrument->GetBoardSerialText();
    // Another board's records go first, so that one export holds the results of a single board.
    for (std::string& slot : m_arrCheckRecords)
        if (!slot.empty() && COrvinDebugTextFile::GetField(slot.c_str(), kBoardSerialField) != board)
            slot.clear();
    int r = RowOfExactA(m_testA.m_dNominalZ);
    if (r < 0)
        r = m_nCurrentRow;
    // Mask 1 selects the first block of 21 slots, other masks the second. A row takes three slots,
    // so a block has room for rows 0 to 6: mask 4 at row 2 gives 21 + 6 = 27 and fills slots 27 to
    // 29.
    const int p = m_testA.m_nChannelSetup == 1 ? 0 : 1;
    const int first = 21 * p + 3 * r;
    FormatCheckRecord(m_arrCheckRecords[first], m_testA, m_testA.m_Result);
    FormatCheckRecord(m_arrCheckRecords[first + 1], m_testB, m_testB.m_Result);
    FormatCheckRecord(m_arrCheckRecords[first + 2], m_testPair, m_testPair.m_Result);
}

// Besides emptying the slots this gives the vector its full size, on which the indexing in
// StoreCheckRecords relies.
void CCalibrateDlg::ResetCheckRecords()
{
    m_arrCheckRecords.assign(kCheckSlots, std::string());
}

// Writes one line per nail of the entry. The fields up to the channel name match those of a check
// record, which lets OpenLog search both logs alike.
void CCalibrateDlg::WriteCalPtRecords(CCalPt& entry, COrvinDebugTextFile& file)
{
    const bool bPair = entry.m_CH.IsDiffPair() != FALSE;
    std::string hw;
    m_pInstrument->GetSerialNumberText(hw, FALSE);
    const std::string relay = m_pInstrument->GetRelaySerialText();
    const std::string board = m_pInstrument->GetBoardSerialText();
    const char s = '|';
    for (const CCalNail& nail : entry.m_Nails)
    {
        const std::string line = zant::Format(
            "%c%1.1f%c%s%c%s%c%s%c%s%c%i%c%1.2f%c%1.2f%c%1.1f%c%1.1f%c", s, 2.0, s, hw.c_str(), s, relay.c_str(), s,
            board.c_str(), s, entry.m_CH.GetName().c_str(), s, bPair ? 0 : 1, s, LookupNominal(nail.dZ, bPair), s,
            nail.dZ, s, nail.dVsrc, s, nail.dVDUT, s);
        file.WriteRawLine(line.c_str(), 1);
    }
}

void CCalibrateDlg::UpdateExportButtons()
{
    m_pExportCal->setEnabled(m_pInstrument->IsCalTableComplete() != FALSE);
    // An empty vector would also count as filled, so the slots must be sized before this runs.
    const bool bAllFilled = std::none_of(m_arrCheckRecords.begin(), m_arrCheckRecords.end(),
                                         [](const std::string& s) { return s.empty(); });
    m_pExportCheck->setEnabled(bAllFilled);
}

// Leaves the file open at its end, under a header, ready for new records; on FALSE the caller must
// write nothing. Answering No to the removal question still returns TRUE, and the new records then
// follow the board's old ones.
BOOL CCalibrateDlg::OpenLog(COrvinDebugTextFile& file, const char* name, UINT headerId, UINT removeQuestionId)
{
    const std::string header = LoadStr(headerId);
    file.SetFilePath(name);
    const std::string path = COrvinDebugTextFile::ResolvePath(file.m_Path).GetPath();
    // A log that lost its header gets it in front of its records, in one replacement.
    std::string content;
    if (zant::platform::ReadWholeFile(path, content) == 0 && !content.empty() && content.rfind("Date", 0) != 0)
    {
        if (zant::platform::WriteFileAtomically(path, header + "\r\n" + content) != 0)
            return FALSE;
    }
    if (!file.OpenForAppend())
        return FALSE;
    file.SeekToBegin();
    std::string first;
    if (!file.ReadString(first) || first.rfind("Date", 0) != 0)
    {
        // Reached for a new or empty log. The timestamp is switched off for this line, because a
        // header is recognised by starting with "Date", and then put back for the records.
        file.SeekToEnd();
        const BOOL bStamp = file.m_bTimestamp;
        file.m_bTimestamp = FALSE;
        file.WriteRawLine(header.c_str(), 1);
        file.m_bTimestamp = bStamp;
    }
    // The board's earlier records are found by their board serial field, as they are removed.
    const std::string board = m_pInstrument->GetBoardSerialText();
    file.SeekToBegin();
    bool bFound = false;
    std::string line;
    while (!bFound && file.ReadString(line))
        bFound = COrvinDebugTextFile::GetField(line.c_str(), kBoardSerialField) == board;
    if (bFound &&
        CPrompt::Message(LoadStr(removeQuestionId), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES)
        file.RemoveMatchingLines('|', kBoardSerialField, board.c_str());
    file.SeekToEnd();
    return TRUE;
}

void CCalibrateDlg::OnExportCalData()
{
    COrvinDebugTextFile file;
    if (!OpenLog(file, "CalPtLog.txt", IDS_CAL_PTLOG_HEADER, IDS_CAL_PTLOG_REMOVE))
        return;
    // Single channels come first, then the pairs 3 (1 and 2) and 12 (4 and 8). Each lookup is
    // dereferenced unchecked, so the calibration table must hold these six entries; the button is
    // enabled on a complete table.
    for (int mask : {1, 2, 4, 8, 3, 12})
        WriteCalPtRecords(*m_pInstrument->FindCalPt(CCH(mask)), file);
    m_strLastSavedPath = COrvinDebugTextFile::ResolvePath(file.m_Path).GetPath();
    file.Close();
    CPrompt::Message(zant::Format(LoadStr(IDS_CAL_DATA_APPENDED).c_str(), m_strLastSavedPath.c_str()));
}

void CCalibrateDlg::OnExportCheckData()
{
    COrvinDebugTextFile file;
    if (!OpenLog(file, "CalCheckLog.txt", IDS_CAL_CHECKLOG_HEADER, IDS_CAL_CHECKLOG_REMOVE))
        return;
    for (const std::string& slot : m_arrCheckRecords)
        file.WriteRawLine(slot.c_str(), 1);
    // The slots are emptied once written, which disables the button until a new pass fills them.
    // When OpenLog fails they are kept for another try.
    ResetCheckRecords();
    UpdateExportButtons();
    m_strLastSavedPath = COrvinDebugTextFile::ResolvePath(file.m_Path).GetPath();
    file.Close();
    CPrompt::Message(zant::Format(LoadStr(IDS_CAL_DATA_APPENDED).c_str(), m_strLastSavedPath.c_str()));
}
