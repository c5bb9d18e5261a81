// The small dialogs and the about box, driven through their methods.
#include "AppTestSupport.h"

#include "app/AppSettings.h"
#include "app/Zant32App.h"
#include "app/dialogs/AboutDlg.h"
#include "app/dialogs/BatchImportLegacyFileDlg.h"
#include "app/dialogs/BoardSetupDlg.h"
#include "app/dialogs/GroupTestDlg.h"
#include "app/dialogs/HardwareWarningDlg.h"
#include "app/dialogs/HotlinkInfoDlg.h"
#include "app/dialogs/NotesDlg.h"
#include "app/dialogs/PercentLimitsDlg.h"
#include "app/dialogs/SaveWFAsCSVDlg.h"
#include "app/dialogs/ScanBarcodeDlg.h"
#include "foundation/controls/DoubleEdit.h"
#include "foundation/controls/HotLink.h"
#include "foundation/controls/OrvinWorm.h"
#include "instrument/ZantHardwareStatus.h"
#include "instrument/ZantUSB.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace zant::test;

namespace
{
using DialogsTest = CAppTest;
}

TEST_F(DialogsTest, BatchConversionOptions)
{
    CBatchImportLegacyFileDlg dlg;
    EXPECT_TRUE(dlg.m_bMoveDiffTests12To34);
    EXPECT_TRUE(dlg.m_bModifyProbeLengths);
    // Clearing one member makes the two boxes start in opposite states, and swapping both before
    // OnOK shows that each box writes back to its own member.
    dlg.m_bModifyProbeLengths = FALSE;
    dlg.OnInitDialog();
    EXPECT_TRUE(dlg.m_pMoveDiff->isChecked());
    EXPECT_FALSE(dlg.m_pModifyProbe->isChecked());
    // A single ampersand in a Qt button text marks a shortcut key, so each one meant to be seen is
    // doubled. text() returns the doubled form.
    EXPECT_EQ(dlg.m_pMoveDiff->text(), "Move differential tests on Ch1 && Ch2 to Ch3 && Ch4");
    dlg.m_pMoveDiff->setChecked(false);
    dlg.m_pModifyProbe->setChecked(true);
    dlg.OnOK();
    EXPECT_FALSE(dlg.m_bMoveDiffTests12To34);
    EXPECT_TRUE(dlg.m_bModifyProbeLengths);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST_F(DialogsTest, BoardDetailsReadOnly)
{
    CBoardSetupDlg dlg;
    // The members have to be set before OnInitDialog, which copies them into the controls and
    // picks the title and buttons.
    dlg.m_bReadOnly = TRUE;
    dlg.m_strCustomer = "ACME";
    dlg.m_strTimestamp = "Monday";
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.windowTitle(), "Edit Board Details - (Read Only)");
    EXPECT_TRUE(dlg.m_pCustomer->isReadOnly());
    EXPECT_TRUE(dlg.m_pNotes->isReadOnly());
    EXPECT_EQ(dlg.m_pCustomer->text(), "ACME");
    EXPECT_EQ(dlg.m_pTimestamp->text(), "Monday");
    EXPECT_TRUE(dlg.m_pButtons->button(QDialogButtonBox::Cancel)->isHidden());

    // A fresh dialog is editable by default, so the plain title and the Cancel button must come
    // back without setting anything.
    CBoardSetupDlg editable;
    editable.OnInitDialog();
    EXPECT_EQ(editable.windowTitle(), "Edit Board Details");
    EXPECT_FALSE(editable.m_pButtons->button(QDialogButtonBox::Cancel)->isHidden());
}

TEST_F(DialogsTest, GroupNamesAreCleanedOnOK)
{
    CGroupTestDlg dlg;
    dlg.m_Groups.resize(5);
    dlg.m_Groups[3].m_strName = "Keep";
    dlg.m_Groups[3].m_dSpreadLimit = 1.5;
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.m_editName[3]->text(), "Keep");
    EXPECT_EQ(dlg.m_editSpread[3]->text(), "1.50");
    // Names are compared without regard to case, so these two clash. The earlier group gets the
    // suffix and the later one keeps its name, hence "Top_1" beside "top".
    dlg.m_editName[0]->setText("Top");
    dlg.m_editName[1]->setText("top");
    // A spread limit does not keep a group alive: with its name cleared, group 2 counts as empty
    // even though 3 was typed as its limit.
    dlg.m_editName[2]->setText("");
    dlg.m_editSpread[2]->setText("3");
    dlg.m_editSpread[0]->setText("300");
    dlg.OnOK();
    EXPECT_EQ(dlg.m_Groups[0].m_strName, "Top_1");
    EXPECT_DOUBLE_EQ(dlg.m_Groups[0].m_dSpreadLimit, 205.0) << "clamped by its field";
    EXPECT_EQ(dlg.m_Groups[1].m_strName, "top");
    EXPECT_TRUE(dlg.m_Groups[2].IsEmpty());
    EXPECT_EQ(dlg.m_Groups[3].m_strName, "Keep");

    // Here "A" clashes with "a", and the first suffix is already taken by "A_1", so it becomes
    // "A_2". After that "a" has no rival and stays. Surrounding blanks are trimmed, and the
    // unnamed fifth group must cause no clash.
    std::vector<CZSpread> taken(5);
    taken[0].m_strName = "A";
    taken[1].m_strName = "a";
    taken[2].m_strName = "A_1";
    taken[3].m_strName = "  B  ";
    CGroupTestDlg::CleanNames(taken);
    EXPECT_EQ(taken[3].m_strName, "B");
    EXPECT_EQ(taken[0].m_strName, "A_2");
    EXPECT_EQ(taken[1].m_strName, "a");
    EXPECT_EQ(taken[2].m_strName, "A_1");
}

TEST_F(DialogsTest, InformationBoxShowsItsLinkOnlyWithAddressAndText)
{
    CHotlinkInfoDlg both("Title", "Some text", "https://orvin.example/x", "More");
    both.OnInitDialog();
    EXPECT_EQ(both.windowTitle(), "Title");
    EXPECT_EQ(both.m_pText->text(), "Some text");
    EXPECT_FALSE(both.m_link->isHidden());
    EXPECT_EQ(both.m_link->m_strURL, "https://orvin.example/x");
    EXPECT_EQ(both.m_link->text(), "More");

    // An address alone is not enough; without a text to click the link stays hidden.
    CHotlinkInfoDlg noText("T", "x", "https://orvin.example/x", "");
    noText.OnInitDialog();
    EXPECT_TRUE(noText.m_link->isHidden());
    // This constructor takes string ids in the order title, text, address and link text. Id 0
    // stands for no string, so the link has no address and stays hidden whatever id 152 supplies.
    CHotlinkInfoDlg fromIds(149, 0, 0, 152);
    fromIds.OnInitDialog();
    EXPECT_EQ(fromIds.windowTitle(), "End of Test List");
    EXPECT_EQ(fromIds.m_strText, "");
    EXPECT_TRUE(fromIds.m_link->isHidden());
}

TEST_F(DialogsTest, Notes)
{
    CNotesDlg dlg;
    // The notes are kept with CR LF line ends, while the edit control works with a bare LF.
    // OnInitDialog converts one way and OnOK the other.
    dlg.m_strNotes = "a\r\nb";
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.m_pNotes->toPlainText(), "a\nb");
    dlg.m_pNotes->setPlainText("c\nd");
    dlg.OnOK();
    EXPECT_EQ(dlg.m_strNotes, "c\r\nd");
}

TEST_F(DialogsTest, PercentageLimitsAreCorrectedAndRemembered)
{
    {
        CPercentLimitsDlg dlg;
        dlg.OnInitDialog();
        // Nothing has been stored yet, so these are the built-in defaults. The loop below fills in
        // both boxes for each case, because every OnOK changes what the next dialog loads.
        EXPECT_EQ(dlg.m_nLowPercent, 20);
        EXPECT_EQ(dlg.m_nHighPercent, 80);
        EXPECT_EQ(dlg.m_pLow->text(), "20");
    }
    struct Case
    {
        const char *low, *high;
        int expectedLow, expectedHigh;
    };
    // A low limit above the high one falls to 0, so 60 and 40 give 0 and 40. Values are held
    // within 0 to 100, and a high limit of 0 becomes 100. In the last case the low limit also ends
    // at 0 and not at 30, as it is judged against the typed 0.
    const Case cases[] = {{"60", "40", 0, 40}, {"10", "150", 10, 100}, {"-5", "80", 0, 80}, {"30", "0", 0, 100}};
    for (const Case& c : cases)
    {
        CPercentLimitsDlg dlg;
        dlg.OnInitDialog();
        dlg.m_pLow->setText(c.low);
        dlg.m_pHigh->setText(c.high);
        dlg.OnOK();
        EXPECT_EQ(dlg.m_nLowPercent, c.expectedLow) << c.low << " " << c.high;
        EXPECT_EQ(dlg.m_nHighPercent, c.expectedHigh) << c.low << " " << c.high;
        // The correction is also written back into the edit box, not just into the member.
        EXPECT_EQ(dlg.m_pLow->text().toInt(), c.expectedLow);
        // The default of 99 is not an expected result of any case, so a limit that was never
        // stored makes the check fail.
        EXPECT_EQ(CAppSettings::GetDWORD("DefaultSnapPercentLo", 99), static_cast<DWORD>(c.expectedLow));
        EXPECT_EQ(CAppSettings::GetDWORD("DefaultSnapPercentHi", 99), static_cast<DWORD>(c.expectedHigh));
    }
}

TEST_F(DialogsTest, CsvPointCount)
{
    CSaveWFAsCSVDlg dlg;
    dlg.OnInitDialog();
    EXPECT_TRUE(dlg.m_pRadio[2]->isChecked());
    // The point count is taken from the checked radio button in OnOK: the third button means 1000
    // points and the first 250.
    dlg.OnOK();
    EXPECT_EQ(dlg.m_nPoints, 1000);
    dlg.m_pRadio[0]->setChecked(true);
    dlg.OnOK();
    EXPECT_EQ(dlg.m_nPoints, 250);
}

TEST_F(DialogsTest, ScannedWebAddressesOpenAndTheDialogWaits)
{
    CScanBarcodeDlg dlg;
    std::vector<QString> opened;
    bool bOpens = true;
    // Replaces the real opener so that no browser starts. bOpens is captured by reference, which
    // lets the test switch to a failing open later on.
    dlg.m_openUrl = [&](const QUrl& url)
    {
        opened.push_back(url.toString());
        return bOpens;
    };
    dlg.OnInitDialog();
    // The scheme is recognised in capitals too. After opening, the dialog empties its box and
    // stays up for the next scan, and the address never becomes the barcode.
    dlg.m_pEdit->setText("HTTPS://ORVIN.EXAMPLE/coupons");
    dlg.OnOK();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(dlg.m_strBarcode, "");
    EXPECT_EQ(dlg.m_pEdit->text(), "");
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    // When the address cannot be opened the user hears one beep, and the dialog still waits.
    bOpens = false;
    dlg.m_pEdit->setText("http://orvin.example/");
    dlg.OnOK();
    EXPECT_EQ(m_prompt.m_nBeeps, 1);
    EXPECT_NE(dlg.result(), QDialog::Accepted);

    dlg.m_pEdit->setText("Coupons/A12.zif");
    dlg.OnOK();
    EXPECT_EQ(dlg.m_strBarcode, "Coupons/A12.zif");
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // Still two, one for each web address including the one that failed; the file name was taken
    // as the barcode without trying to open it.
    EXPECT_EQ(opened.size(), 2u);
    // Near misses count as ordinary text: other schemes, a scheme that merely begins with http,
    // and http without its double slash.
    for (const char* text : {"ftp://orvin.example/", "file:///etc/passwd", "httpx://a", "http:/", "board.zif"})
        EXPECT_FALSE(CScanBarcodeDlg::IsWebAddress(text)) << text;
}

TEST_F(DialogsTest, AboutBoxWithoutAnInstrument)
{
    CZant32App app;
    app.CreateInstrument("VIDOZ9i");
    CAboutDlg dlg(app.GetInstrument(), app.m_nInstrumentModel);
    dlg.OnInitDialog();
    const std::vector<std::string>& lines = dlg.m_Lines;
    // Without an instrument a single "---" stands in place of the four relay channel lines, which
    // makes 16 lines here against 19 with one.
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[0], "Application");
    EXPECT_EQ(lines[3], "\tV21.11.00.01");
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], "Hardware");
    EXPECT_EQ(lines[6], "\tType\tVIDOZ9i");
    EXPECT_EQ(lines[7], "\tSn\t");
    EXPECT_EQ(lines[10], "\tCal Due\t---");
    EXPECT_EQ(lines[11], "\tUptime\t00:00 (hh:mm)");
    EXPECT_EQ(lines[13], "\tHF Relay Ch\tLife Remains\tOperations made \tOperations Remain");
    EXPECT_EQ(lines[14], "---");
    ASSERT_EQ(dlg.m_pList->count(), 16);
    EXPECT_EQ(dlg.m_pList->item(6)->text(), "\tType\tVIDOZ9i");
    EXPECT_TRUE(dlg.m_pSoftware->isChecked());
    EXPECT_TRUE(dlg.m_wndWorm->IsAnimating());
    EXPECT_EQ(dlg.m_pCopyright->text(), QString::fromUtf8("Copyright © 2021 Orvin"));

    // Choosing the page again rebuilds the list; appending to it would raise the count above 16.
    dlg.m_pSoftware->click();
    EXPECT_EQ(dlg.m_Lines.size(), 16u);
}

TEST_F(DialogsTest, AboutBoxWithTheInstrument)
{
    // The emulator has to be in place before CreateInstrument, so that the application finds an
    // instrument to report on.
    m_emulator = UseEmulator(true);
    CZant32App app;
    app.CreateInstrument("VIDOZ9i");
    CAboutDlg dlg(app.GetInstrument(), app.m_nInstrumentModel);
    dlg.OnInitDialog();
    const std::vector<std::string>& lines = dlg.m_Lines;
    ASSERT_EQ(lines.size(), 19u);
    EXPECT_EQ(lines[6], "\tType\tVIDOZ9i");
    EXPECT_EQ(lines[7], "\tSn\t20417");
    EXPECT_EQ(lines[12], "\tRelay Sn\t3309");
    // rfind from position 0 can match just at the start, so this is a prefix test. The life and
    // operation figures after the channel number are left open.
    EXPECT_EQ(lines[14].rfind("\t\t1 \t", 0), 0u) << lines[14];
    EXPECT_EQ(lines[17].rfind("\t\t4 \t", 0), 0u) << lines[17];
    // Switching pages replaces the whole list with the instrument's own report, so it must equal
    // the lines fetched directly below, with nothing added.
    dlg.m_pHardware->click();
    std::vector<std::string> report;
    app.GetInstrument()->GetHardwareStatus(FALSE)->GetReportLines(report,
                                                                  static_cast<std::int64_t>(std::time(nullptr)));
    EXPECT_EQ(dlg.m_Lines, report);
}

TEST_F(DialogsTest, AboutBoxRelayLinesAndUptime)
{
    // The lines come from a static method fed with a plain struct, so figures that the emulator
    // would not supply can be tried without any instrument.
    CAboutDlg::SHardware hw;
    hw.bPresent = true;
    hw.strModel = "VIDOZ9i Vu2";
    hw.strSerial = "4711";
    hw.strVersion = "Fw-012, Hw-009, BSn-77";
    hw.dTemperature = 36.25;
    hw.bHasDueDate = true;
    hw.tDue = 1700000000;
    const std::int64_t now = 1690000000;
    // The uptime is 26 hours and 5 minutes. The hours are shown within one day, 26 - 24 = 2, so
    // the line reads 02:05.
    hw.tPowerUp = now - (26 * 3600 + 5 * 60);
    hw.strRelaySerial = "88";
    // The remaining count fits a total of 1000000 operations: 1000000 - 100000 leaves 900000,
    // while 1250000 is past the total and shows 0, not a negative number. Channels 3 and 4 keep
    // their defaults and still get their lines.
    hw.nLifePercent[0] = 0;
    hw.nOperations[0] = 1250000;
    hw.nLifePercent[1] = 90;
    hw.nOperations[1] = 100000;
    const auto lines = CAboutDlg::SoftwareInfoLines("/opt/zant/Zant32", "Jul 14 2022", "22.07.14.00", hw, now);
    ASSERT_EQ(lines.size(), 19u);
    EXPECT_EQ(lines[2], "\tJul 14 2022");
    EXPECT_EQ(lines[8], "\tRev\tFw-012, Hw-009, BSn-77");
    // 36.25 is exact in binary, and printf rounds such a tie to the even digit, giving 36.2.
    EXPECT_EQ(lines[9], "\tTemp\t36.2C");
    EXPECT_EQ(lines[10], "\tCal Due\tTuesday, November 14, 2023");
    EXPECT_EQ(lines[11], "\tUptime\t02:05 (hh:mm)");
    EXPECT_EQ(lines[12], "\tRelay Sn\t88");
    EXPECT_EQ(lines[14], "\t\t1 \t0%\t\t1250000\t\t0");
    EXPECT_EQ(lines[15], "\t\t2 \t90%\t\t100000\t\t900000");
    // The year is 2000 plus the first part of the version. The sign is the single byte 0xA9 here,
    // whereas the label in the about box holds it as Unicode.
    EXPECT_EQ(CAboutDlg::CopyrightText("22.07.14.00"), "Copyright \251 2022 Orvin");
}

TEST_F(DialogsTest, HardwareWarningBox)
{
    CHardwareWarningDlg dlg;
    dlg.m_nSerialNumber = 4711;
    dlg.m_strWarning = "Calibration Expired - unsuitable for quality controlled measurements";
    dlg.m_bExpired = TRUE;
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.windowTitle(), "Information for Sn4711");
    EXPECT_EQ(dlg.m_pText->text().toStdString(), dlg.m_strWarning);
    // An expired calibration shows white text on dark red. Both colours are set through the
    // palette, so the test reads them there.
    EXPECT_EQ(dlg.m_pText->palette().color(QPalette::Window), QColor(128, 0, 0));
    EXPECT_EQ(dlg.m_pText->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(dlg.m_pText->font().pixelSize(), 17);
    // The button keeps its standard Ok identity and just its caption changes, so it is still found
    // by that role.
    EXPECT_EQ(dlg.m_pButtons->button(QDialogButtonBox::Ok)->text(), "ContinueTesting");
}
