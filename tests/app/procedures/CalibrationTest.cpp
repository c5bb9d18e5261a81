// The calibration procedure on the emulated instrument: the reference airlines attached to
// the emulated channels before each press, the table measured, validated and stored, the
// check over every row, the logs, the display texts and a save that the memory refuses.
#include "testloop/TestLoopFixture.h"

#include "../plot/PlotTestSupport.h"

#include "app/AppSettings.h"
#include "app/procedures/CalReferenceTable.h"
#include "app/procedures/CalResetDlg.h"
#include "app/procedures/CalibrateDlg.h"
#include "emulator/CouponModel.h"
#include "emulator/LineModel.h"
#include "foundation/Numbers.h"
#include "foundation/OrvinDebugTextFile.h"
#include "foundation/StringTable.h"
#include "resources/StringIds.h"
#include "foundation/controls/DoubleEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <regex>

using namespace zant::test;

namespace
{

// The program on the emulated instrument with the per-user data folder in the test's folder
// and the reference table as the program starts with it.
class ProcedureTest : public TestLoopFixture
{
protected:
    ProcedureTest()
    {
        const char* old = std::getenv("APPDATA");
        m_strOldAppData = old ? old : "";
        m_bHadAppData = old != nullptr;
        ::setenv("APPDATA", m_dir.Path().c_str(), 1);
        g_CalReferenceTable = CCalReferenceTable::InitialRows();
    }
    ~ProcedureTest() override
    {
        if (m_bHadAppData)
            ::setenv("APPDATA", m_strOldAppData.c_str(), 1);
        else
            ::unsetenv("APPDATA");
    }

    CCouponModel& Model() { return dynamic_cast<CCouponModel&>(m_pDevice->Source()); }

    // The airlines of a row on both channels of the dialog's pair: matched lines of the exact
    // values behind the probe (the pair sees both together).
    void AttachAirlines(const CCalibrateDlg& dlg, double dScaleB = 1.0)
    {
        const SCalReferenceRow& row = g_CalReferenceTable[dlg.m_nCurrentRow];
        const int first = dlg.m_pPair34->isChecked() ? 3 : 1;
        Model().SetPairLine(first, CLineModel::Coupon(row.dExactA, 4e-9, CLineModel::endMatched));
        if (dScaleB != 1.0)
            Model().SetLine(first + 1, CLineModel::Coupon(row.dExactB * dScaleB, 4e-9, CLineModel::endMatched));
    }

    // n presses of Calibrate (or Check), each with the row's airlines attached.
    void Press(CCalibrateDlg& dlg, int n, bool bCalibrate = true)
    {
        for (int i = 0; i < n; ++i)
        {
            AttachAirlines(dlg);
            if (bCalibrate)
                dlg.OnCalibrate();
            else
                dlg.OnCheck();
        }
    }

    static int CountLines(const std::vector<std::string>& lines, const char* prefix)
    {
        int n = 0;
        for (const std::string& l : lines)
            n += l.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    std::vector<CCalPt> Table() const { return m_pZant->m_CalTable; }

    static bool SameTable(const std::vector<CCalPt>& a, const std::vector<CCalPt>& b)
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t k = 0; k < a.size(); ++k)
        {
            if (a[k].GetNailCount() != b[k].GetNailCount())
                return false;
            for (int j = 0; j < a[k].GetNailCount(); ++j)
            {
                const CCalNail &x = a[k].m_Nails[j], &y = b[k].m_Nails[j];
                if (x.dZ != y.dZ || x.dVDUT != y.dVDUT || x.dVsrc != y.dVsrc)
                    return false;
            }
        }
        return true;
    }

    std::string m_strOldAppData;
    bool m_bHadAppData = false;
};

} // namespace

// Both pairs calibrated over the seven airlines: every nail validates (single and pair), the
// save question comes only at the end, the table is stored; the check over every row then
// passes and fills the 42 check slots.
TEST_F(ProcedureTest, FullCalibrationValidatesSavesAndChecksOnTheEmulatedInstrument)
{
    const int storesBefore = m_pDevice->m_nStores[CEmulatedInstrument::kMainBank];
    CCalibrateDlg dlg(m_pZant);
    dlg.OnInitDialog();
    // The reset with every box checked empties the table, so each nail is measured here.
    m_dialogs.Then([](QDialog&) { return true; });
    dlg.OnReset();
    EXPECT_EQ(dlg.GetProgressPercent(), 0);
    EXPECT_EQ(dlg.GetStatusLines()[0], "Attach 12.00 Ohm Airline to Channel 1");

    Press(dlg, 7);
    EXPECT_TRUE(m_prompt.m_messages.empty());
    EXPECT_EQ(dlg.m_nEntryState[0], CCalibrateDlg::entryDone);
    EXPECT_EQ(dlg.m_nEntryState[1], CCalibrateDlg::entryDone);
    EXPECT_EQ(dlg.m_nEntryState[4], CCalibrateDlg::entryDone);
    EXPECT_EQ(dlg.m_nEntryState[2], CCalibrateDlg::entryNotDone);
    EXPECT_TRUE(dlg.m_pPair34->isChecked());
    EXPECT_EQ(dlg.m_nCurrentRow, 0);
    EXPECT_EQ(dlg.m_pLabelA->text(), "Ch3");
    EXPECT_EQ(dlg.GetProgressPercent(), 50);
    // The selectors stand for Ch3/Ch4 now, but the results they show are the last row's on
    // Ch1/Ch2 and are named so.
    EXPECT_TRUE(dlg.m_pSelA->text().startsWith("Ch1 - ")) << dlg.m_pSelA->text().toStdString();
    EXPECT_TRUE(dlg.m_pSelB->text().startsWith("Ch2 - ")) << dlg.m_pSelB->text().toStdString();
    EXPECT_TRUE(dlg.m_pSelPair->text().startsWith("Com12 - ")) << dlg.m_pSelPair->text().toStdString();

    m_prompt.m_answers = {IDYES};
    Press(dlg, 7);
    ASSERT_EQ(m_prompt.m_messages.size(), 1u); // the save question only: no validation problem
    EXPECT_EQ(m_prompt.m_messages[0], "Vertical Calibration complete\n\nSave Calibration data to unit ?");
    EXPECT_EQ(CountLines(dlg.GetStatusLines(), "WARNING"), 0);
    EXPECT_EQ(CountLines(dlg.GetStatusLines(), "SEVERE"), 0);
    EXPECT_EQ(dlg.ValidateCalTable(), 0);
    EXPECT_EQ(m_pDevice->m_nStores[CEmulatedInstrument::kMainBank], storesBefore + 1);
    EXPECT_EQ(dlg.m_pProgressText->text(), "100% Complete");
    EXPECT_TRUE(dlg.m_pExportCal->isEnabled());
    EXPECT_TRUE(dlg.m_pPair12->isChecked());
    EXPECT_TRUE(dlg.m_pSelPair->text().startsWith("Com34 - ")) << dlg.m_pSelPair->text().toStdString();
    const std::vector<CCalPt> measured = Table();
    ASSERT_TRUE(m_pZant->LoadCalFromNVR());
    for (std::size_t k = 0; k < measured.size(); ++k)
        for (int j = 0; j < 7; ++j)
            EXPECT_NEAR(m_pZant->m_CalTable[k].m_Nails[j].dZ, measured[k].m_Nails[j].dZ, 0.01);

    // The check over every row of both pairs: each test passes through the stored table.
    m_prompt.m_messages.clear();
    for (int i = 0; i < 14; ++i)
    {
        const bool b12 = dlg.m_pPair12->isChecked();
        const int row = dlg.m_nCurrentRow;
        AttachAirlines(dlg);
        dlg.OnCheck();
        EXPECT_EQ(dlg.m_testPair.m_nTestType, TypeDifferential);
        for (const CTestSetup* t : {&dlg.m_testA, &dlg.m_testB, &dlg.m_testPair})
            EXPECT_EQ(t->m_Result.m_nStatus, StatusPass) << (b12 ? "12 row " : "34 row ") << row << " "
                                                         << t->m_nChannelSetup << " " << t->m_Result.m_dMean;
        EXPECT_EQ(dlg.m_pDifferential->text(), ""); // no differential readout on a check
    }
    EXPECT_TRUE(m_prompt.m_messages.empty()); // no save question in check mode
    EXPECT_TRUE(dlg.m_pExportCheck->isEnabled());
}

// A row measured out of tolerance on channel B: the entry stays failed when the pair
// completes, no save question; Store saves after its warning.
TEST_F(ProcedureTest, RowOutOfToleranceMarksItsEntryFailed)
{
    CCalibrateDlg dlg(m_pZant);
    dlg.OnInitDialog();
    // A calibration point reads its own reference back on an even line; channel B's airline
    // of row 3 rises to 150 ohms inside the region, so its mean misses the 0.5 %.
    for (int i = 0; i < 7; ++i)
    {
        AttachAirlines(dlg);
        if (i == 3)
        {
            CLineModel stepped = CLineModel::Coupon(75.0, 1.8e-9, CLineModel::endMatched);
            stepped.AddSegment(150.0, 4e-9);
            Model().SetLine(2, stepped);
        }
        dlg.OnCalibrate();
        if (i == 3)
        {
            EXPECT_EQ(dlg.m_nEntryState[1], CCalibrateDlg::entryFailed);
            EXPECT_TRUE(dlg.m_pSelB->isChecked()); // the plot shows the furthest test
            EXPECT_EQ(dlg.m_pIconB->property("image").toInt(), 2);
            EXPECT_EQ(CountLines(dlg.GetStatusLines(), "Fail\tCh2\tTarget 75.00"), 1);
        }
    }
    EXPECT_EQ(dlg.m_nEntryState[0], CCalibrateDlg::entryDone);
    EXPECT_EQ(dlg.m_nEntryState[1], CCalibrateDlg::entryFailed);
    EXPECT_EQ(dlg.m_pEntryIcons[1]->property("state").toInt(), CCalibrateDlg::entryFailed);
    EXPECT_TRUE(m_prompt.m_messages.empty());

    const int stores = m_pDevice->m_nStores[CEmulatedInstrument::kMainBank];
    m_prompt.m_answers = {IDNO};
    dlg.OnStore();
    ASSERT_EQ(m_prompt.m_messages.size(), 1u);
    EXPECT_EQ(m_prompt.m_types[0], unsigned(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2));
    EXPECT_EQ(m_pDevice->m_nStores[CEmulatedInstrument::kMainBank], stores);
    m_prompt.m_answers = {IDYES};
    dlg.OnStore();
    EXPECT_EQ(m_pDevice->m_nStores[CEmulatedInstrument::kMainBank], stores + 1);
}

// The validation lines of damaged entries: counts, order and monotony stop the check of an
// entry; every range violated on a complete entry is one line, the bounds included.
TEST_F(ProcedureTest, ValidationLinesOfDamagedEntries)
{
    CCalibrateDlg dlg(m_pZant);
    dlg.OnInitDialog();
    // A good Ch1 entry: nail j of row j, in the middle of every range.
    auto good = [](bool bPair)
    {
        CCalPt pt(CCH(bPair ? 3 : 1));
        for (int j = 0; j < 7; ++j)
        {
            const SCalReferenceRow& r = g_CalReferenceTable[j];
            const double vdut = bPair ? (r.dVdutMinPair + r.dVdutMaxPair) / 2 : (r.dVdutMinSingle + r.dVdutMaxSingle) / 2;
            const double vsrc = bPair ? (r.dVsrcMinPair + r.dVsrcMaxPair) / 2 : (r.dVsrcMinSingle + r.dVsrcMaxSingle) / 2;
            pt.m_Nails.push_back(CCalNail(bPair ? r.dNominal / 2 : r.dNominal, vdut, vsrc));
        }
        return pt;
    };
    struct Case
    {
        const char* name;
        bool bPair;
        std::function<void(CCalPt&)> damage;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"good", false, [](CCalPt&) {}, {}},
        {"good pair", true, [](CCalPt&) {}, {}},
        {"six nails, levels off", false,
         [](CCalPt& pt)
         {
             pt.m_Nails.pop_back();
             pt.m_Nails[0].dVDUT = 5000;
         },
         {"SEVERE - Ch1 - Cal Nail Error - should be 7, found 6"}},
        {"falling dZ", false, [](CCalPt& pt) { pt.m_Nails[4].dZ = 70.0; },
         {"SEVERE - Ch1\t- Cal nail[4]\tnon monotonic dZ !"}},
        {"bounds accepted", false,
         [](CCalPt& pt)
         {
             pt.m_Nails[2].dVDUT = 800.0;
             pt.m_Nails[2].dVsrc = 2500.0;
             pt.m_Nails[2].dZ = 60.0;
         },
         {}},
        {"every range of one nail", false,
         [](CCalPt& pt)
         {
             pt.m_Nails[2].dVDUT = 799.9;
             pt.m_Nails[2].dVsrc = 2500.1;
             pt.m_Nails[2].dZ = 60.1;
             pt.m_Nails[3].dVDUT = 1400.0;
         },
         {"WARNING - Nail suspect Ch1, 50.00\tvDUT = 799.9\t(Range 800.0 - 1100.0 )",
          "WARNING - Nail suspect Ch1, 50.00\tdVsrc = 2500.1\t(Range 1500.0 - 2500.0 )",
          "WARNING - Nail suspect Ch1, 50.00\tZ = 60.1\t(Range 40.0 - 60.0 )"}},
        {"pair impedance range halved", true, [](CCalPt& pt) { pt.m_Nails[6].dZ = 109.0; },
         {"WARNING - Nail suspect Ch12, 180.00\tZ = 109.0\t(Range 72.0 - 108.0 )"}},
    };
    for (const Case& c : cases)
    {
        CCalPt pt = good(c.bPair);
        c.damage(pt);
        dlg.m_pStatusList->clear();
        EXPECT_EQ(dlg.ValidateCalPt(pt), static_cast<int>(c.lines.size())) << c.name;
        EXPECT_EQ(dlg.GetStatusLines(), c.lines) << c.name;
    }
}

// Reset with its boxes: the chosen pairs' nails go, the row restarts, the prompts show;
// Cancel changes nothing.
TEST_F(ProcedureTest, ResetRemovesTheChosenPairsAndRestarts)
{
    CCalibrateDlg dlg(m_pZant);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.GetProgressPercent(), 100); // the commissioned table
    Press(dlg, 2);
    EXPECT_EQ(dlg.m_nCurrentRow, 2);
    dlg.OnReset(); // cancelled
    EXPECT_EQ(dlg.m_nCurrentRow, 2);
    EXPECT_EQ(dlg.GetProgressPercent(), 100);
    m_dialogs.Then(
        [](QDialog& d)
        {
            auto& reset = dynamic_cast<CCalResetDlg&>(d);
            EXPECT_TRUE(reset.m_pPair12->isChecked() && reset.m_pPair34->isChecked() && reset.m_pRestart->isChecked());
            reset.m_pPair34->setChecked(false);
            return true;
        });
    dlg.OnReset();
    EXPECT_EQ(dlg.m_nCurrentRow, 0);
    EXPECT_EQ(dlg.GetProgressPercent(), 50);
    EXPECT_EQ(m_pZant->FindCalPt(CCH(3))->GetNailCount(), 0);
    EXPECT_EQ(m_pZant->FindCalPt(CCH(12))->GetNailCount(), 7);
    EXPECT_EQ(dlg.GetStatusLines(),
              (std::vector<std::string>{"Attach 12.00 Ohm Airline to Channel 1", "Attach 12.00 Ohm Airline to Channel 2",
                                        "", "Press required Calibrate or Check button to proceed..."}));
    EXPECT_EQ(dlg.m_pSelA->text(), "Ch1");
    EXPECT_FALSE(dlg.m_pExportCal->isEnabled());
    // An incomplete table asks before closing.
    m_prompt.m_answers = {IDNO};
    dlg.OnCancel();
    EXPECT_EQ(m_prompt.m_messages.back(), "Calibration may be incomplete or may have errors\n\nAre you sure ?");
}

// A measurement that fails ends the press silently: no nail, no state, the row stays, the
// results untested.
TEST_F(ProcedureTest, FailedMeasurementChangesNothing)
{
    CCalibrateDlg dlg(m_pZant);
    dlg.OnInitDialog();
    dlg.m_pNominalList->setCurrentIndex(4);
    const std::vector<CCalPt> before = Table();
    m_pDevice->SetFault(CEmulatedInstrument::kUnplugged);
    EXPECT_FALSE(dlg.MeasureRow(TRUE));
    m_pDevice->ClearFaults();
    EXPECT_TRUE(m_prompt.m_messages.empty());
    EXPECT_EQ(dlg.m_nCurrentRow, 4);
    EXPECT_TRUE(SameTable(Table(), before));
    for (int s : dlg.m_nEntryState)
        EXPECT_EQ(s, CCalibrateDlg::entryNotDone);
    EXPECT_FALSE(dlg.m_testA.m_Result.m_bHasResult);
    EXPECT_EQ(dlg.m_pSelA->text(), "Ch1");
    EXPECT_EQ(dlg.m_pIconA->property("image").toInt(), 0);
    EXPECT_EQ(dlg.m_pDifferential->text(), "");
}

// Closing without saving drops what was measured: the stored calibration is back in force.
TEST_F(ProcedureTest, ClosingUnsavedKeepsTheStoredCalibration)
{
    const std::vector<CCalPt> stored = Table();
    {
        CCalibrateDlg dlg(m_pZant);
        dlg.OnInitDialog();
        AttachAirlines(dlg);
        Model().SetLine(1, CLineModel::Coupon(13.0, 4e-9, CLineModel::endMatched));
        dlg.OnCalibrate();
        EXPECT_FALSE(SameTable(Table(), stored));
        dlg.OnCancel(); // a complete table closes at once
        EXPECT_TRUE(m_prompt.m_messages.empty());
    }
    EXPECT_TRUE(SameTable(Table(), stored));
}

// A save that the memory refuses part way: the permanent bank unchanged, the dialog says so
// and keeps its table for another Store; after the close the old calibration is in force.
TEST_F(ProcedureTest, SaveFailingPartWayKeepsTheOldCalibration)
{
    const std::vector<CCalPt> stored = Table();
    const auto permanent = m_pDevice->Bank(CEmulatedInstrument::kMainBank, true);
    {
        CCalibrateDlg dlg(m_pZant);
        dlg.OnInitDialog();
        m_dialogs.Then([](QDialog&) { return true; });
        dlg.OnReset();
        Press(dlg, 3);
        EXPECT_EQ(dlg.m_pProgressText->text(), "21% Complete");
        const std::vector<CCalPt> measured = Table();
        m_pDevice->RefuseWritesFrom(20, 1);
        m_prompt.m_answers = {IDYES};
        dlg.OnStore();
        ASSERT_EQ(m_prompt.m_messages.size(), 2u);
        EXPECT_EQ(m_prompt.m_messages[1], LoadStr(IDS_CAL_NOT_STORED));
        EXPECT_EQ(dlg.m_pProgressText->text(), "21% Complete");
        EXPECT_TRUE(SameTable(Table(), measured));
        EXPECT_EQ(m_pDevice->Bank(CEmulatedInstrument::kMainBank, true), permanent);
        m_pDevice->RefuseWritesFrom(0);
    }
    EXPECT_TRUE(SameTable(Table(), stored));
}

// What the dialog shows for a measured row: selector texts, the differential field, the
// readouts and axes of the plot, the nail list.
TEST_F(ProcedureTest, DisplayTextsAndReadouts)
{
    CCalibrateDlg dlg(m_pZant);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.windowTitle(), "VIDOZ9i Calibration...");
    EXPECT_EQ(dlg.m_pNominalList->count(), 7);
    EXPECT_EQ(dlg.m_pNominalList->itemText(6), "180");
    EXPECT_EQ(dlg.m_pCableList->count(), 5);
    EXPECT_EQ(dlg.m_pCableList->item(1)->text().left(12), "EOC for Ch1 ");
    EXPECT_EQ(dlg.m_pNailList->item(0)->text(), "Ch1, nNails = 7, Relay Sn = 3309");
    dlg.m_pEntrySelector->setCurrentIndex(5);
    EXPECT_EQ(dlg.m_pNailList->item(0)->text(), "Ch34, nNails = 7, Relay Sn = 3309");
    EXPECT_EQ(dlg.m_pRelaySerial->text(), "3309");
    EXPECT_TRUE(dlg.m_pCalDue->text().startsWith("Cal. Due "));

    dlg.m_pNominalList->setCurrentIndex(2);
    EXPECT_EQ(dlg.m_nCurrentRow, 2);
    AttachAirlines(dlg);
    dlg.OnCalibrate();
    const CTestResult& a = dlg.m_testA.m_Result;
    EXPECT_EQ(dlg.m_pSelA->text().toStdString(),
              zant::Format("Ch1 - %1.2f Ohms [%1.2f%%]", a.m_dMean, (a.m_dMean - 50.0) / 50.0 * 100.0));
    EXPECT_EQ(dlg.m_testPair.m_dNominalZ, 25.0);
    EXPECT_TRUE(dlg.m_pDifferential->text().endsWith("%]"));
    EXPECT_TRUE(dlg.m_pDifferential->text().contains(" Ohms ["));

    // Readouts and axes: a made-up result of 48.5 against 50.
    CTestSetup t = dlg.m_testA;
    t.m_nVerticalScale = 2;
    t.m_Result.m_dMean = 48.5;
    t.m_Result.m_dStdDev = 0.25;
    t.m_Result.m_dMax = 1000.0;
    t.m_Result.m_dMin = 401.0;
    const auto readouts = CCalibrateDlg::FillReadouts(t);
    ASSERT_EQ(readouts.size(), 4u);
    EXPECT_EQ(readouts[0].strText, "48.50 [ -3.00%]");
    EXPECT_EQ(readouts[1].strText, "0.25");
    EXPECT_EQ(readouts[2].strText, "???");
    EXPECT_EQ(readouts[3].strText, "O/C");
    t.m_dNominalZ = 12.0;
    const CCalibrateDlg::SPlotView view = CCalibrateDlg::BuildPlotView(t, TRUE);
    EXPECT_EQ(view.dBottom, 0.0);
    EXPECT_EQ(view.dTop, 80.0);
    EXPECT_EQ(view.verticalLabels.front(), "0");
    EXPECT_EQ(view.verticalLabels[7], "70");
    EXPECT_EQ(view.verticalLabels[8], "Ohms");
    EXPECT_EQ(view.horizontalLabels[0], "210");
    EXPECT_EQ(view.horizontalLabels[10], "ps");
    EXPECT_EQ(view.nLimitStyle, 0); // Average

    // Progress: 100 shows, above it hides.
    dlg.ShowProgress(100);
    EXPECT_EQ(dlg.m_pProgressText->text(), "100% Complete");
    EXPECT_FALSE(dlg.m_pProgress->isHidden());
    dlg.ShowProgress(101);
    EXPECT_TRUE(dlg.m_pProgress->isHidden());
}

// The exact values: read from the settings at opening, written at closing only within 20 %.
TEST_F(ProcedureTest, ExactValuesInTheSettings)
{
    CAppSettings::SetDouble("CalVerify28OhmZ1", 27.5);
    {
        CCalibrateDlg dlg(m_pZant);
        dlg.OnInitDialog();
        EXPECT_EQ(g_CalReferenceTable[1].dExactA, 27.5);
        dlg.m_pNominalList->setCurrentIndex(1);
        EXPECT_EQ(dlg.m_editExactA->text(), "27.50");
        dlg.m_pNominalList->setCurrentIndex(2);
        dlg.m_editExactA->setText("60");
        dlg.m_editExactB->setText("59.9");
        AttachAirlines(dlg);
        dlg.OnCalibrate();
        EXPECT_EQ(dlg.m_testA.m_dNominalZ, 60.0); // used for the measurement
    }
    EXPECT_EQ(CAppSettings::GetDouble("CalVerify50OhmZ1", -1.0), -1.0);
    EXPECT_EQ(CAppSettings::GetDouble("CalVerify50OhmZ2", -1.0), 59.9);
    EXPECT_EQ(CAppSettings::GetDouble("CalVerify28OhmZ1", -1.0), 27.5);
}

// The plot after a measured 50-Ohm row: the test of the checked selector with its trace,
// limits, axes and readouts, drawn where the axes put it inside the dialog's frame.
TEST_F(ProcedureTest, PlotShowsTheMeasuredRow)
{
    CAppSettings::SetDWORD("GraticuleState", 0);
    CCalibrateDlg dlg(m_pZant);
    dlg.OnInitDialog();
    CWaveformWnd* plot = dlg.m_pPlot;
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->GetId(), 126);
    EXPECT_EQ(plot->parentWidget(), &dlg);
    EXPECT_TRUE(dlg.m_pPlotPlace->isHidden());
    // Placed through the layout in the placeholder's place, not over it.
    dlg.resize(1200, 800);
    dlg.layout()->activate();
    EXPECT_GE(plot->width(), 480);
    EXPECT_GE(plot->height(), 300);
    EXPECT_TRUE(plot->m_bDrawFrame);
    EXPECT_TRUE(plot->m_bTestShown);
    EXPECT_TRUE(plot->m_bShowVCursors);
    EXPECT_FALSE(plot->m_bShowHCursors);
    EXPECT_FALSE(plot->m_bShowGraticule);
    // Opened, nothing measured: the axes of row 0 test A, no traces, no limits.
    EXPECT_FALSE(plot->GetTrace(plotMain).m_bValid);
    EXPECT_EQ(plot->m_nLimitStyle, -1);
    EXPECT_EQ(plot->m_VertLabels.size(), 9);

    dlg.m_pNominalList->setCurrentIndex(2);
    AttachAirlines(dlg);
    dlg.OnCalibrate();
    const CTestSetup& test = dlg.m_pSelB->isChecked()      ? dlg.m_testB
                             : dlg.m_pSelPair->isChecked() ? dlg.m_testPair
                                                           : dlg.m_testA;
    ASSERT_TRUE(test.m_wfMeasured.m_bValid);
    const CWaveform& main = plot->GetTrace(plotMain);
    ASSERT_TRUE(main.m_bValid);
    ASSERT_TRUE(main.m_pWaveA && test.m_wfMeasured.m_pWaveA);
    EXPECT_EQ(*main.m_pWaveA, *test.m_wfMeasured.m_pWaveA);
    EXPECT_EQ(plot->GetTrace(plotReference).m_bValid, test.m_wfReference.m_bValid);
    EXPECT_EQ(plot->m_nLimitStyle, 0); // box of the Average method
    EXPECT_EQ(plot->m_dUpperLimit, test.GetUpperLimit());
    EXPECT_EQ(plot->m_dLowerLimit, test.GetLowerLimit());
    EXPECT_FALSE(plot->m_bIntermediateBand);
    EXPECT_EQ(plot->m_nResultStatus, test.m_Result.m_nStatus);
    const CCalibrateDlg::SPlotView view = CCalibrateDlg::BuildPlotView(test, TRUE);
    EXPECT_EQ(plot->m_dVertMin, view.dBottom);
    EXPECT_EQ(plot->m_dVertMax, view.dTop);
    EXPECT_EQ(plot->m_nLabelMin, 0);
    EXPECT_EQ(plot->m_nLabelMax, 400);
    EXPECT_EQ(plot->m_strVertUnit, "Ohms");
    ASSERT_EQ(plot->m_VertLabels.size(), 9);
    EXPECT_EQ(plot->m_VertLabels[8], "Ohms");
    EXPECT_EQ(plot->m_VertLabels[0].toStdString(), view.verticalLabels[0]);
    // Labels beyond the plot's label range (0 .. 400) stay empty: 300 Ohms at 50 Ohms/div.
    CTestSetup high = test;
    high.m_nVerticalScale = 0;
    high.m_dNominalZ = 300.0;
    const CCalibrateDlg::SPlotView highView = CCalibrateDlg::BuildPlotView(high, FALSE);
    EXPECT_EQ(highView.dBottom, 100.0);
    EXPECT_EQ(highView.verticalLabels[6], "400");
    EXPECT_EQ(highView.verticalLabels[7], "");
    ASSERT_EQ(plot->m_HorzLabels.size(), 11);
    EXPECT_EQ(plot->m_HorzLabels[0], "210");
    EXPECT_EQ(plot->m_HorzLabels[10], "ps");
    EXPECT_EQ(plot->m_dFullScale, test.GetFullScale(5));
    EXPECT_EQ(plot->m_strHorzUnit, "ps");
    EXPECT_EQ(plot->m_strHorzFormat, "%2.0f");
    EXPECT_EQ(plot->m_dRegionFrom, test.m_dTestFrom);
    EXPECT_EQ(plot->m_dRegionTo, test.m_dTestTo);
    EXPECT_EQ(plot->m_strTimeUnit, "ps");
    EXPECT_GT(plot->m_dTimeFullScale, 0.0);
    EXPECT_TRUE(plot->m_bShowReadout);

    const CTestResult& r = test.m_Result;
    const std::vector<CCalibrateDlg::SReadout> rows = CCalibrateDlg::FillReadouts(test);
    const int statuses[4] = {r.m_nMeanStatus, r.m_nStdDevStatus, r.m_nMaxStatus, r.m_nMinStatus};
    ASSERT_EQ(plot->m_Readouts.size(), 4u);
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(plot->m_Readouts[k].m_strLabel.toStdString(), rows[k].strLabel) << k;
        EXPECT_EQ(plot->m_Readouts[k].m_strValue.toStdString(), rows[k].strText) << k;
        EXPECT_EQ(plot->m_Readouts[k].m_crColour, plot->GetStatusColour(statuses[k])) << k;
    }
    EXPECT_EQ(plot->m_Readouts[0].m_strLabel, "Avg");
    EXPECT_EQ(r.m_nMeanStatus, StatusPass);
    EXPECT_EQ(plot->m_Readouts[0].m_crColour, plot->m_crPass);

    // Drawn at 100 dpi (one logical unit a pixel) on a grey background: the frame in black
    // round the area, the trace in white at its samples, background beside it.
    plot->SetColour(colourBackground, RGB(64, 64, 64));
    plot->RebuildGdiObjects();
    constexpr int w = 700, h = 420;
    QImage image = CPlotFixture::MakeImage(w, h);
    {
        QPainter p(&image);
        plot->PaintClient(p, QSize(w, h));
    }
    const QRgb black = qRgb(0, 0, 0), grey = qRgb(64, 64, 64), white = qRgb(255, 255, 255);
    EXPECT_EQ(image.pixel(0, h / 2), black);
    EXPECT_EQ(image.pixel(w / 2, 0), black);
    EXPECT_EQ(image.pixel(1, h / 2), grey);
    const LoRect rc = plot->GetPlotRectLogical();
    // The array the drawing takes: the prepared display array, else the record's.
    CWaveform::Trace display{};
    if (main.m_pDisplay)
        display = *main.m_pDisplay;
    else
        main.GetDisplayData(display);
    for (int i : {60, 125, 190})
    {
        const int x = rc.left + ((rc.right - rc.left) * i) / CWaveform::kPoints;
        const int y = static_cast<int>(rc.bottom + (display[static_cast<size_t>(i)] - plot->m_dVertMin) *
                                                       (rc.top - rc.bottom) / (plot->m_dVertMax - plot->m_dVertMin));
        EXPECT_EQ(image.pixel(x, h - y), white) << i << " at " << x << "," << h - y;
        // A division below the trace is background.
        const int below = y - (rc.top - rc.bottom) / 8;
        EXPECT_NE(image.pixel(x, h - below), white) << i;
    }
}

// The graticule follows the settings value the waveform pane keeps.
TEST_F(ProcedureTest, PlotGraticuleFromTheSettings)
{
    CAppSettings::SetDWORD("GraticuleState", 1);
    CCalibrateDlg dlg(m_pZant);
    dlg.OnInitDialog();
    ASSERT_NE(dlg.m_pPlot, nullptr);
    EXPECT_TRUE(dlg.m_pPlot->m_bShowGraticule);
    CAppSettings::SetDWORD("GraticuleState", 0);
}
