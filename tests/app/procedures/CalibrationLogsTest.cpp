// The calibration logs in the per-user data folder: header, records after their time stamp,
// the removal of a board's earlier records, a log that lost its header, and the check slots.
#include "testloop/TestLoopFixture.h"

#include "app/procedures/CalReferenceTable.h"
#include "app/procedures/CalibrateDlg.h"
#include "emulator/CouponModel.h"
#include "emulator/LineModel.h"
#include "foundation/Numbers.h"
#include "foundation/OrvinDebugTextFile.h"

#include <QPushButton>
#include <QRadioButton>

#include <filesystem>
#include <regex>

using namespace zant::test;

namespace
{

// Runs the export and check handlers of CCalibrateDlg directly on the emulated instrument and
// compares the log text they leave on disk. The constructor redirects APPDATA to the test's folder
// before a dialog exists, so the files land there, and the destructor puts the environment back.
// Records strips the varying time stamps, which lets a whole log be compared with lines that
// ExpectedCalPtRecords builds from the instrument's own table. OnInitDialog has to run before the
// handlers are pressed.
class CalibrationLogsTest : public TestLoopFixture
{
protected:
    CalibrationLogsTest()
    {
        // Copied into a string before setenv, since the pointer from getenv may not survive a
        // change of the environment.
        const char* tz = std::getenv("TZ");
        m_strOldTz = tz ? tz : "";
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        const char* old = std::getenv("APPDATA");
        m_strOldAppData = old ? old : "";
        ::setenv("APPDATA", m_dir.Path().c_str(), 1);
        // The table is global and a dialog can overwrite its exact values from the settings, so it
        // is reset to keep one test from affecting the next.
        g_CalReferenceTable = CCalReferenceTable::InitialRows();
        m_strBoard = m_pZant->GetBoardSerialText();
    }
    ~CalibrationLogsTest() override
    {
        ::setenv("APPDATA", m_strOldAppData.c_str(), 1);
        ::setenv("TZ", m_strOldTz.c_str(), 1);
        ::tzset();
    }

    // The records of a log, each checked for its time stamp and returned without it; the
    // header line (no stamp) is returned as it stands.
    static std::vector<std::string> Records(const std::string& path)
    {
        // The trailing space belongs to the stamp, so a stripped record begins with its first bar.
        // English month names are required.
        static const std::regex stamp("^[0-9]{2}-(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)-[0-9]{2} "
                                      "[0-9]{2}:[0-9]{2}:[0-9]{2} ");
        std::vector<std::string> out;
        for (const std::string& line : ReadLines(path))
        {
            std::smatch m;
            // The pattern is anchored at the line start, so the match length is also where the
            // rest of the record begins. An unstamped line gets a prefix that no expected record
            // carries.
            if (std::regex_search(line, m, stamp))
                out.push_back(line.substr(m.length(0)));
            else
                out.push_back("NO STAMP " + line);
        }
        return out;
    }

    // The CalPtLog records of the instrument's table as an independent writer puts them.
    std::vector<std::string> ExpectedCalPtRecords()
    {
        std::vector<std::string> out;
        // One bit per channel, 3 and 12 being the pairs. The order matters because the logs are
        // compared line by line.
        for (int mask : {1, 2, 4, 8, 3, 12})
        {
            const CCalPt& pt = *m_pZant->FindCalPt(CCH(mask));
            const bool bPair = mask == 3 || mask == 12;
            for (const CCalNail& n : pt.m_Nails)
            {
                // A pair's nail holds half the differential impedance: dZ 25 is doubled to 50 for
                // the lookup, and the nominal found is halved again to 25.
                const double z = bPair ? 2 * n.dZ : n.dZ;
                double nom = 0.0;
                // The first nominal closer than 20 % wins, not the nearest: 170 gives 150, though
                // 180 is closer. A value of exactly 60 misses both 50 and 75 and leaves 0.
                for (double N : {12.0, 28.0, 50.0, 75.0, 100.0, 150.0, 180.0})
                    if (nom == 0.0 && std::fabs(z - N) / N < 0.2)
                        nom = bPair ? N / 2 : N;
                out.push_back("|2.0|20417|3309|" + m_strBoard + "|" + CCH(mask).GetName() + "|" + (bPair ? "0" : "1") +
                              "|" + zant::Format("%.2f|%.2f|%.1f|%.1f|", nom, n.dZ, n.dVsrc, n.dVDUT));
            }
        }
        return out;
    }

    // The first list is taken by value, so the caller's copy stays usable for later comparisons.
    static std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    std::string m_strOldTz, m_strOldAppData, m_strBoard;
};

const std::string kPtHeader = "NO STAMP Date|Ver|HWSn|RelaySn|BoardSn|Ch|bSe|NomZ|ZRef|Vsrc|VDut|";
const std::string kCheckHeader = "NO STAMP Date|Ver|HWSn|RelaySn|BoardSn|Ch|bSe|NomZ|ZRef|ZMeasured|Err%|";

} // namespace

TEST_F(CalibrationLogsTest, CalPointLogWithRemovalOfTheBoardsEarlierRecords)
{
    CCalibrateDlg dlg(m_pZant);
    dlg.OnInitDialog();
    ASSERT_TRUE(dlg.m_pExportCal->isEnabled());
    dlg.OnExportCalData();
    const std::string path = dlg.m_strLastSavedPath;
    EXPECT_EQ(path, m_dir.Path() + "/Orvin/VIDOZ9i/CalPtLog.txt");
    ASSERT_EQ(m_prompt.m_messages.size(), 1u);
    EXPECT_EQ(m_prompt.m_messages[0], "Data appended to file :-\n\n" + path);
    const std::vector<std::string> once = Concat({kPtHeader}, ExpectedCalPtRecords());
    EXPECT_EQ(Records(path), once);
    // One header and six entries of seven nails. Without this count, a short table would shorten
    // the expected list too and go unnoticed.
    EXPECT_EQ(once.size(), 43u);

    // Again for the same board: No keeps the earlier records, Yes leaves only the new ones.
    m_prompt.m_answers = {IDNO};
    dlg.OnExportCalData();
    EXPECT_EQ(m_prompt.m_messages[1], "Previous cal point data for this board found.\n\nDou you wish it removed ?");
    // The second button is the default, so a plain Enter answers No and keeps the records.
    EXPECT_EQ(m_prompt.m_types[1], unsigned(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2));
    EXPECT_EQ(Records(path), Concat(once, ExpectedCalPtRecords()));
    m_prompt.m_answers = {IDYES};
    dlg.OnExportCalData();
    // Yes removes both earlier sets of 42 records but not the header, so the log equals the first
    // export again.
    EXPECT_EQ(Records(path), once);
}

TEST_F(CalibrationLogsTest, ALogWithoutItsHeaderGetsItInFrontAndTheQuestionOnlyForTheBoard)
{
    CCalibrateDlg dlg(m_pZant);
    dlg.OnInitDialog();
    const std::string folder = m_dir.Path() + "/Orvin/VIDOZ9i";
    std::filesystem::create_directories(folder);
    // An older record of another board whose date holds this board's serial as text.
    const std::string old = "01-Jan-25 " + m_strBoard + " |2.0|1|2|99999|Ch1|1|50.00|50.00|2000.0|1000.0|";
    WriteFile(folder + "/CalPtLog.txt", old + "\r\n");
    dlg.OnExportCalData();
    // The one message is the notice of the saved file. The serial inside the date field must not
    // count as a match, because the board field holds 99999.
    ASSERT_EQ(m_prompt.m_messages.size(), 1u); // no removal question
    const std::vector<std::string> lines = ReadLines(folder + "/CalPtLog.txt");
    // The inserted header, the old record and 42 new ones.
    ASSERT_EQ(lines.size(), 44u);
    EXPECT_EQ(lines[0], "Date|Ver|HWSn|RelaySn|BoardSn|Ch|bSe|NomZ|ZRef|Vsrc|VDut|");
    EXPECT_EQ(lines[1], old);
}

TEST_F(CalibrationLogsTest, CheckLogOfBothPairsOverEveryRow)
{
    CCalibrateDlg dlg(m_pZant);
    dlg.OnInitDialog();
    auto& model = dynamic_cast<CCouponModel&>(m_pDevice->Source());
    // Seven rows on two pairs. OnCheck moves on to the next row or pair itself, so the row and the
    // pair are read afresh before a press, and the export stays disabled until the last one is
    // done.
    for (int i = 0; i < 14; ++i)
    {
        EXPECT_FALSE(dlg.m_pExportCheck->isEnabled()) << i;
        const SCalReferenceRow& row = g_CalReferenceTable[dlg.m_nCurrentRow];
        model.SetPairLine(dlg.m_pPair34->isChecked() ? 3 : 1, CLineModel::Coupon(row.dExactA, 4e-9, CLineModel::endMatched));
        dlg.OnCheck();
    }
    ASSERT_TRUE(dlg.m_pExportCheck->isEnabled());
    m_prompt.m_messages.clear();
    dlg.OnExportCheckData();
    EXPECT_FALSE(dlg.m_pExportCheck->isEnabled()); // the slots are emptied
    const std::vector<std::string> records = Records(dlg.m_strLastSavedPath);
    ASSERT_EQ(records.size(), 43u);
    EXPECT_EQ(records[0], kCheckHeader);
    const double nominals[7] = {12, 28, 50, 75, 100, 150, 180};
    for (int slot = 0; slot < 42; ++slot)
    {
        // Slots run by pair, then row, then Ch A, Ch B and the pair itself. Slot 25 gives p 1, r
        // 1, t 1: Ch4 at 28 ohms.
        const int p = slot / 21, r = (slot % 21) / 3, t = slot % 3;
        const std::string& rec = records[1 + slot];
        auto field = [&](int n) { return COrvinDebugTextFile::GetField(rec.c_str(), n); };
        const char* names[2][3] = {{"Ch1", "Ch2", "Ch12"}, {"Ch3", "Ch4", "Ch34"}};
        EXPECT_EQ(field(1), "") << slot;
        EXPECT_EQ(field(2), "2.0");
        EXPECT_EQ(field(3), "20417");
        EXPECT_EQ(field(4), "3309");
        EXPECT_EQ(field(5), m_strBoard);
        EXPECT_EQ(field(6), names[p][t]) << slot;
        EXPECT_EQ(field(7), t == 2 ? "0" : "1");
        // Here a pair is logged with its full differential value, 100 for the 50 ohm row, unlike
        // the halved nominal in the cal point log.
        const double nom = t == 2 ? 2 * nominals[r] : nominals[r];
        EXPECT_EQ(field(8), zant::Format("%.2f", nom)) << slot;
        EXPECT_EQ(field(9), zant::Format("%.2f", nom)) << slot;
        const double measured = std::stod(field(10));
        EXPECT_NEAR(measured, nom, nom * 0.005) << slot;
        EXPECT_NEAR(std::stod(field(11)), (measured - nom) / nom * 100.0, 0.011) << slot;
    }

    // A board of another serial empties the slots of the earlier one at the next Check.
    dlg.OnCheck();
    int filled = 0;
    for (const std::string& s : dlg.m_arrCheckRecords)
        filled += s.empty() ? 0 : 1;
    // The export emptied the slots, so a single press fills just its two channels and their pair.
    EXPECT_EQ(filled, 3);
    m_pZant->m_HardwareStatus.m_nBoardSerial += 1;
    // Another row uses other slots, so earlier records that were kept would raise the count to 6.
    dlg.m_nCurrentRow = 1;
    dlg.OnCheck();
    filled = 0;
    for (const std::string& s : dlg.m_arrCheckRecords)
        filled += s.empty() ? 0 : 1;
    EXPECT_EQ(filled, 3);
}

TEST_F(CalibrationLogsTest, NominalLookupAndErrorLimits)
{
    // As a pair, 24.90 is looked up as 49.80 and the 50 found is halved. 300 lies more than 20 %
    // above 180, so the result is 0.
    EXPECT_EQ(CCalibrateDlg::LookupNominal(24.90, TRUE), 25.0);
    EXPECT_EQ(CCalibrateDlg::LookupNominal(49.80, FALSE), 50.0);
    EXPECT_EQ(CCalibrateDlg::LookupNominal(300.0, FALSE), 0.0);
    CCalibrateDlg dlg(m_pZant);
    CTestSetup t(FALSE);
    t.m_nChannelSetup = 1;
    t.m_dNominalZ = 50.0;
    struct Case
    {
        double mean;
        const char* err;
    };
    // Against 50 ohms, 56 is 12 % high, 175 would be 250 % and is limited to 100, and a mean of 0
    // gives -100.
    for (const Case& c : {Case{56.0, "12.00"}, Case{175.0, "100.00"}, Case{0.0, "-100.00"}})
    {
        CTestResult r;
        r.m_dMean = c.mean;
        std::string out;
        dlg.FormatCheckRecord(out, t, r);
        EXPECT_EQ(COrvinDebugTextFile::GetField(out.c_str(), 11), c.err) << c.mean;
        EXPECT_EQ(COrvinDebugTextFile::GetField(out.c_str(), 8), "50.00");
    }
}
