// The datalog dialogs driven through their methods: the board information dialog, the line
// editor and the rename question.
#include "app/Zant32App.h"
#include "app/dialogs/DatalogInfoDlg.h"
#include "app/dialogs/DatalogLineEditDlg.h"
#include "app/dialogs/RenameDatalogFileDlg.h"
#include "foundation/Numbers.h"
#include "foundation/RegWrap.h"
#include "support/QtTestApp.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include <cstdlib>
#include <ctime>

using zant::test::CScriptedPrompt;

namespace
{

// The fixture seeds values under this key before each test, the dialog takes its start state from
// them, and the tests read back what OnOK stored.
constexpr const char* kSettings = "Software\\Orvin\\Orvin VIDOZ9i\\Settings";

// A logged line whose fields are their own numbers, with the given fields set.
CDatalogLine Logged(std::initializer_list<std::pair<int, const char*>> fields)
{
    // Each field n starts as "f" followed by n and ends with its own separator, so a value that
    // lands in the wrong field or shifts its neighbours shows at once. Field numbers start at 1.
    std::string text;
    for (int i = 1; i <= CDatalogLine::kFields; ++i)
        text += "f" + std::to_string(i) + "|";
    CDatalogLine line(text.c_str());
    for (const auto& [n, value] : fields)
        line.SetField(n, value);
    return line;
}

// The dialogs name each control with its decimal id, which is what findChild looks up. The result
// is null both when no child has that name and when the control is of another class than T.
template <class T> T* Get(const QDialog& dlg, int id)
{
    return dynamic_cast<T*>(dlg.findChild<QWidget*>(QString::number(id)));
}

// CApplicationFirst is a base and not a member, so it is constructed before m_prompt and before
// any dialog that a test body creates.
class DatalogDlg : public testing::Test, public zant::test::CApplicationFirst
{
protected:
    // Pins the time zone and rewrites the settings before each test, since some tests store other
    // values through OnOK or write the waveform folder themselves. The setenv call alone changes
    // only the environment; tzset makes the C library take the new zone.
    void SetUp() override
    {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        CRegWrap reg(kSettings, HKEY_CURRENT_USER);
        // The three choices are not all alike, so a check box that ignores its stored value can be
        // told from one that loads it.
        reg.WriteDWORD("AutosaveWaveformsOnDatalog", 0);
        reg.WriteDWORD("AutosaveSnapshotOnDatalog", 1);
        reg.WriteDWORD("PrintWaveformsOnDatalog", 1);
        reg.WriteString("WaveformDir", "");
    }
    // The dialogs are not handed this object, yet their questions arrive in m_messages and are
    // answered from m_answers.
    CScriptedPrompt m_prompt;
};

} // namespace

TEST_F(DatalogDlg, BannerAndCountsShowHowTheBoardWent)
{
    struct Case
    {
        int pass, fail, untested;
        bool shown;
        const char* text;
        const char* colour;
    };
    // PASS needs at least one passed test, no failure and nothing untested. One untested test
    // beside two passes hides the banner, and so does a board with no tests at all.
    const Case cases[] = {
        {3, 1, 0, true, "FAIL", "rgb(255, 0, 0)"},
        {4, 0, 0, true, "PASS", "rgb(0, 255, 0)"},
        {2, 0, 1, false, "", ""},
        {0, 0, 0, false, "", ""},
    };
    for (const Case& c : cases)
    {
        CDatalogInfo info;
        info.m_nPassCount = c.pass;
        info.m_nFailCount = c.fail;
        info.m_nUntestedCount = c.untested;
        CDatalogInfoDlg dlg(&info, nullptr, "/boards/b.zif");
        // The dialog is never shown; its handlers are called directly. That is why the checks use
        // isHidden, which reports an explicit hide, where isVisible would be false for every child
        // of an unshown window.
        dlg.OnInitDialog();
        auto* banner = Get<QLabel>(dlg, CDatalogInfoDlg::IDC_BANNER);
        ASSERT_NE(banner, nullptr);
        EXPECT_EQ(!banner->isHidden(), c.shown) << c.pass << c.fail << c.untested;
        if (c.shown)
        {
            EXPECT_EQ(banner->text().toStdString(), c.text);
            // Only the colour is searched for, so the rest of the style sheet can change without
            // touching this test.
            EXPECT_NE(banner->styleSheet().toStdString().find(c.colour), std::string::npos);
        }
        // The count is padded to three places, so 3 reads "  3 Test(s) PASS".
        EXPECT_EQ(Get<QLabel>(dlg, CDatalogInfoDlg::IDC_PASSCOUNT)->text().toStdString(),
                  zant::Format("%3i Test(s) PASS", c.pass));
        EXPECT_EQ(Get<QLabel>(dlg, CDatalogInfoDlg::IDC_FAILCOUNT)->text().toStdString(),
                  zant::Format("%3i Test(s) FAIL", c.fail));
        EXPECT_EQ(Get<QLabel>(dlg, CDatalogInfoDlg::IDC_UNTESTEDCOUNT)->text().toStdString(),
                  zant::Format("%3i Test(s) not completed", c.untested));
    }
}

TEST_F(DatalogDlg, OkTakesTheEntriesDateAndChoicesIntoTheInfo)
{
    CDatalogInfo info;
    info.m_strBarcode = "BC1";
    info.m_strSerialNumber = "AB0100";
    info.m_strOperator = "jo";
    // Index 1 is the second user field, whose controls have the ids IDC_USERVALUE1 + 1 and
    // IDC_USERLABEL1 + 1.
    info.m_strUserValue[1] = "kept";
    info.m_strDateFormat = "%y/%m/%d";
    CDatalogInfoDlg dlg(&info, nullptr, "/boards/b.zif");
    dlg.m_strUserCaption[1] = "Fixture";
    // A fixed clock makes the stamps predictable: with the format %y/%m/%d and the fixture's UTC
    // zone, OnOK must store 26/03/04 and 09:07.
    dlg.m_tNow = 1772615220; // 4 March 2026, 09:07 UTC
    dlg.OnInitDialog();

    EXPECT_EQ(Get<QLineEdit>(dlg, CDatalogInfoDlg::IDC_SERIAL)->text(), "AB0100");
    // A user field without caption cannot be typed into; one with a caption shows it.
    EXPECT_FALSE(Get<QLineEdit>(dlg, CDatalogInfoDlg::IDC_USERVALUE1)->isEnabled());
    EXPECT_FALSE(Get<QCheckBox>(dlg, CDatalogInfoDlg::IDC_USERCHECK1)->isEnabled());
    EXPECT_TRUE(Get<QLineEdit>(dlg, CDatalogInfoDlg::IDC_USERVALUE1 + 1)->isEnabled());
    EXPECT_EQ(Get<QLabel>(dlg, CDatalogInfoDlg::IDC_USERLABEL1 + 1)->text(), "Fixture");
    // A field without a caption falls back to a numbered name counted from 1, so index 2 becomes
    // "User Field 3".
    EXPECT_EQ(Get<QLabel>(dlg, CDatalogInfoDlg::IDC_USERLABEL1 + 2)->text(), "User Field 3");
    // The settings' choices, printing among them.
    EXPECT_FALSE(Get<QCheckBox>(dlg, CDatalogInfoDlg::IDC_SAVEWAVEFORMS)->isChecked());
    EXPECT_TRUE(Get<QCheckBox>(dlg, CDatalogInfoDlg::IDC_SAVESNAPSHOT)->isChecked());
    auto* print = Get<QCheckBox>(dlg, CDatalogInfoDlg::IDC_PRINTWAVEFORMS);
    EXPECT_TRUE(print->isEnabled());
    EXPECT_TRUE(print->isChecked());
    EXPECT_EQ(print->text(), "Print All Waveforms");
    // With no waveform folder set, the label shows just the board's directory, while the info
    // later receives the full board path as its target.
    EXPECT_EQ(Get<QLabel>(dlg, CDatalogInfoDlg::IDC_TARGETPATH)->text(), "/boards/");

    Get<QLineEdit>(dlg, CDatalogInfoDlg::IDC_SERIAL)->setText("AB0101");
    // These are the UTF-8 bytes of U+00A6. The literal is split because a hex escape takes every
    // hex digit that follows, so the 7 would otherwise become part of it.
    Get<QLineEdit>(dlg, CDatalogInfoDlg::IDC_JOBNUMBER)
        ->setText("J\xC2\xA6"
                  "7"); // a broken bar typed
    Get<QCheckBox>(dlg, CDatalogInfoDlg::IDC_SAVEWAVEFORMS)->setChecked(true);
    print->setChecked(false);
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(info.m_strSerialNumber, "AB0101");
    EXPECT_EQ(info.m_strBarcode, "BC1");
    // The typed character is stored as the single byte 0xA6. An octal escape ends after three
    // digits, so here the 7 can follow directly.
    EXPECT_EQ(info.m_strJobNumber, "J\2467");
    EXPECT_EQ(info.m_strUserValue[1], "kept");
    EXPECT_EQ(info.m_strDate, "26/03/04");
    EXPECT_EQ(info.m_strTime, "09:07");
    EXPECT_TRUE(info.m_bAutosaveWaveforms);
    EXPECT_TRUE(info.m_bAutosaveSnapshot);
    EXPECT_FALSE(info.m_bPrintWaveforms);
    EXPECT_EQ(info.m_TargetFolder.GetPath(), "/boards/b.zif");
    // The default of 9 is neither 0 nor 1, so a value that was never written cannot pass for a
    // stored choice.
    CRegWrap reg(kSettings, HKEY_CURRENT_USER);
    DWORD value = 0;
    reg.ReadDWORD("AutosaveWaveformsOnDatalog", &value, 9);
    EXPECT_EQ(value, 1u);
    reg.ReadDWORD("PrintWaveformsOnDatalog", &value, 9);
    EXPECT_EQ(value, 0u) << "the untick is the stored choice";
    EXPECT_TRUE(m_prompt.m_messages.empty());
}

TEST_F(DatalogDlg, WaveformFolderSettingIsTheTarget)
{
    // Written after SetUp and before the dialog is created, so this folder replaces the seeded
    // one. It then serves as both the label and the stored target, and the board path plays no
    // part.
    CRegWrap(kSettings, HKEY_CURRENT_USER).WriteString("WaveformDir", "/data/waves/");
    CDatalogInfo info;
    CDatalogInfoDlg dlg(&info, nullptr, "/boards/b.zif");
    dlg.OnInitDialog();
    EXPECT_EQ(Get<QLabel>(dlg, CDatalogInfoDlg::IDC_TARGETPATH)->text(), "/data/waves/");
    dlg.OnOK();
    EXPECT_EQ(info.m_TargetFolder.GetPath(), "/data/waves/");

    // Closed in any way, the dialog remembers where it was.
    CDatalogInfoDlg moved(&info, nullptr, "/boards/b.zif");
    moved.OnInitDialog();
    moved.move(30, 40);
    // Leaving by reject shows that the position is kept without OnOK. It goes into a global, so it
    // outlives the dialog.
    moved.reject();
    EXPECT_EQ(g_ptDatalogInfoDlgPos, QPoint(30, 40));
}

TEST_F(DatalogDlg, ADuplicateSerialWarnsOncePerBoardWhateverItsCase)
{
    // Fields 24, 28 and 29 supply the serial number, date and time of the warning. The first two
    // lines agree in all three and are reported once; the last differs in case and date and gets
    // its own line.
    std::vector<CDatalogLine> lines = {
        Logged({{24, "AB7"}, {28, "01/02/26"}, {29, "10:00"}}),
        Logged({{24, "AB7"}, {28, "01/02/26"}, {29, "10:00"}}),
        Logged({{24, "ZZ1"}}),
        Logged({{24, "ab7"}, {28, "03/02/26"}, {29, "11:30"}}),
    };
    CDatalogInfo info;
    // This spelling matches neither logged one exactly, so the message shows that the comparison
    // ignores case and quotes the serial number as it was logged.
    info.m_strSerialNumber = "Ab7";
    info.m_strOperator = "before";
    CDatalogInfoDlg dlg(&info, &lines, "/boards/b.zif");
    dlg.OnInitDialog();
    Get<QLineEdit>(dlg, CDatalogInfoDlg::IDC_OPERATOR)->setText("after");

    m_prompt.m_answers = {IDNO};
    dlg.OnOK();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    ASSERT_EQ(m_prompt.m_messages.size(), 1u);
    EXPECT_EQ(m_prompt.m_messages[0],
              "Duplicate Serial Number 'AB7' - Similar Serial Number recorded at Date 01/02/26, Time 10:00\n"
              "Duplicate Serial Number 'ab7' - Similar Serial Number recorded at Date 03/02/26, Time 11:30\n"
              "\n\nDo you wish to continue ?");
    // No is the default button, so pressing Enter does not accept a duplicate.
    EXPECT_EQ(m_prompt.m_types[0], unsigned(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2));
    // The question comes before any entry is copied, so answering No leaves even the edited
    // operator out of the info.
    EXPECT_EQ(info.m_strOperator, "before") << "staying in the dialog changes nothing yet";

    m_prompt.m_answers = {IDYES};
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(info.m_strOperator, "after");

    // Without the check nothing is asked.
    CDatalogInfoDlg quiet(&info, &lines, "/boards/b.zif");
    quiet.m_bDupeCheck = FALSE;
    quiet.OnInitDialog();
    quiet.OnOK();
    // The two messages are the one answered No and the one answered Yes, as each OnOK asks again.
    // The dialog without the check added none.
    EXPECT_EQ(m_prompt.m_messages.size(), 2u);
}

TEST_F(DatalogDlg, LineEditorStoresOnlyWhatTheUserChanged)
{
    CDatalogLine line = Logged(
        {{3, "50.00"}, {13, "4.700 in"}, {16, "3"}, {42, "2"}, {9, "1"}, {60, "11"}, {38, "4711"}, {2, "Trace"}});
    const std::string before = line.m_strText;
    CDatalogLineEditDlg dlg(line);
    // The rows follow this order and not the field numbers: row 0 is field 16, row 1 field 3, row
    // 3 field 42, row 5 field 60, row 6 field 38 and row 7 field 2.
    dlg.m_Fields = {{16, "Result"}, {3, "Nominal Ohms"}, {13, "Probe Length"},      {42, "[ Zs]"},
                    {9, "Method"},  {60, "Struct#"},     {38, "Instrument Serial"}, {2, "Description"}};
    dlg.OnInitDialog();
    auto* fields = Get<QListWidget>(dlg, CDatalogLineEditDlg::IDC_FIELDLIST);
    auto* choices = Get<QListWidget>(dlg, CDatalogLineEditDlg::IDC_CHOICES);
    auto* oldValue = Get<QLineEdit>(dlg, CDatalogLineEditDlg::IDC_OLDVALUE);
    auto* newValue = Get<QLineEdit>(dlg, CDatalogLineEditDlg::IDC_NEWVALUE);
    ASSERT_EQ(fields->count(), 8);

    // Result 3 is Fail, the third choice.
    EXPECT_EQ(choices->count(), 3);
    EXPECT_EQ(choices->currentRow(), 2);
    EXPECT_EQ(oldValue->text(), "Fail");
    EXPECT_TRUE(newValue->isHidden());
    // Visiting every field without changing one leaves the line as it was read.
    for (int i = 1; i < fields->count(); ++i)
        fields->setCurrentRow(i);
    // A value that matches no choice is shown raw and leaves the list without a selection. OnOK
    // from this state must keep the 2 and not store the empty selection.
    fields->setCurrentRow(3);
    EXPECT_EQ(choices->currentRow(), -1) << "Intermediate has no choice";
    EXPECT_EQ(oldValue->text(), "2");
    dlg.OnOK();
    EXPECT_EQ(dlg.m_Line.m_strText, before);

    // Picking choices stores their values.
    CDatalogLineEditDlg edit(line);
    edit.m_Fields = dlg.m_Fields;
    edit.OnInitDialog();
    auto* c2 = Get<QListWidget>(edit, CDatalogLineEditDlg::IDC_CHOICES);
    auto* f2 = Get<QListWidget>(edit, CDatalogLineEditDlg::IDC_FIELDLIST);
    auto* v2 = Get<QLineEdit>(edit, CDatalogLineEditDlg::IDC_NEWVALUE);
    // Moving to another row is what stores the edit of the row being left. The stored value is not
    // the row index: Pass is row 1 and stores 1, while Fail is row 2 and stores 3.
    c2->setCurrentRow(1); // Pass
    f2->setCurrentRow(1);
    EXPECT_EQ(edit.m_Line.GetField(16), "1");
    // The number is brought to three decimals when stored, so 51.5 becomes 51.500, and the edit
    // box then takes the next field's text with its unit.
    v2->setText("51.5");
    f2->setCurrentRow(2);
    EXPECT_EQ(edit.m_Line.GetField(3), "51.500");
    EXPECT_EQ(v2->text(), "4.700 in");
    f2->setCurrentRow(3);
    c2->setCurrentRow(2); // Fail
    f2->setCurrentRow(5);
    EXPECT_EQ(edit.m_Line.GetField(42), "3");
    v2->setText("111");
    f2->setCurrentRow(6);
    EXPECT_EQ(edit.m_Line.GetField(60), "111");
    EXPECT_FALSE(Get<QLabel>(edit, CDatalogLineEditDlg::IDC_READONLY)->isHidden());
    // setText works on an edit box whatever its read-only state, so this checks that the store
    // step itself skips the field.
    v2->setText("1");
    f2->setCurrentRow(7);
    EXPECT_EQ(edit.m_Line.GetField(38), "4711") << "a read-only field is never stored";
    EXPECT_TRUE(Get<QLabel>(edit, CDatalogLineEditDlg::IDC_READONLY)->isHidden());
    // No row change follows, so OnOK has to store the current edit itself. The bar separates
    // fields in the line's text; kept as typed it would split the description and shift all later
    // fields, which the check on field 68 would reveal.
    v2->setText("New|name");
    edit.OnOK();
    EXPECT_EQ(edit.m_Line.GetField(2), "New\246name");
    EXPECT_EQ(edit.m_Line.GetField(68), "f68");
}

TEST_F(DatalogDlg, LineEditorFieldListFollowsThePaneColumns)
{
    ColumnCaptions captions;
    captions.m_strUserField[0] = "Fixture";
    // Pane column numbers are translated to field numbers in the order given: 2 becomes 16, 22
    // becomes 2, 58 becomes 64 and 35 becomes 33. Field 33 takes its name from the first user
    // caption.
    const std::vector<Heading> fields = CDatalogLineEditDlg::BuildFieldList({2, 22, 58, 35}, captions);
    ASSERT_EQ(fields.size(), 4u);
    EXPECT_EQ(fields[0].m_nId, 16u);
    EXPECT_EQ(fields[0].m_strName, "Result");
    EXPECT_EQ(fields[1].m_nId, 2u);
    EXPECT_EQ(fields[2].m_nId, 64u);
    EXPECT_EQ(fields[2].m_strName, "Common");
    EXPECT_EQ(fields[3].m_nId, 33u);
    EXPECT_EQ(fields[3].m_strName, "Fixture");
}

TEST_F(DatalogDlg, RenameDialogShowsTheNewNameOnlyForRenaming)
{
    CRenameDatalogFileDlg dlg;
    EXPECT_EQ(dlg.m_nChoice, 0);
    dlg.m_strOldName = "/boards/old.zlf";
    dlg.m_strNewName = "/boards/new.zlf";
    dlg.OnInitDialog();
    auto* newName = Get<QLabel>(dlg, CRenameDatalogFileDlg::IDC_NEWNAME);
    EXPECT_EQ(Get<QLabel>(dlg, CRenameDatalogFileDlg::IDC_OLDNAME)->text(), "/boards/old.zlf");
    EXPECT_FALSE(newName->isHidden());
    EXPECT_TRUE(Get<QRadioButton>(dlg, CRenameDatalogFileDlg::IDC_DELETE)->isChecked());
    // click emits the clicked signal as a user's press does, whereas setChecked would only toggle
    // the button.
    Get<QRadioButton>(dlg, CRenameDatalogFileDlg::IDC_RENAME)->click();
    EXPECT_FALSE(newName->isHidden());
    dlg.OnOK();
    // The choice is read from the radio buttons in OnOK, with 0 for deleting and 1 for renaming,
    // so the same dialog can be confirmed again after another click.
    EXPECT_EQ(dlg.m_nChoice, 1);
    Get<QRadioButton>(dlg, CRenameDatalogFileDlg::IDC_DELETE)->click();
    EXPECT_TRUE(newName->isHidden());
    dlg.OnOK();
    EXPECT_EQ(dlg.m_nChoice, 0);
}
