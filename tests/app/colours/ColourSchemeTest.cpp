// Colour schemes: stored, selected, exported and imported.
#include "AppTestSupport.h"

#include "app/AppSettings.h"
#include "app/dialogs/NameColourSchemeDlg.h"
#include "app/colours/ColorListArr.h"
#include "app/settings/ConfigP4.h"
#include "app/colours/OrvinColorList.h"
#include "foundation/RegWrap.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace zant::test;

namespace
{

using ColourSchemeTest = CAppTest;

// Checks colour schemes at two levels: CColorListArr, which loads, saves, exports and imports one
// scheme, and the settings page CConfigP4, which adds, edits, selects and deletes schemes by name.
// Loaded reads a scheme straight from the registry, so a test can compare what a save or the page
// really stored there; colours never stored come back as defaults. A change to a CColorListArr
// stays in memory until it is saved or exported.
CColorListArr Loaded(const std::string& name)
{
    CColorListArr s;
    s.LoadFromRegistry(CColorListArr::SchemeSubkey(name).c_str(), false);
    return s;
}

// The file a scheme exports, written out by hand for the default colours with Pass changed.
std::string ExpectedFile()
{
    // The rows stand in the order of the export, so they also fix the order of the table.
    const char* rows[][2] = {
        {"[Pass]", "1,2,3"},
        {"[Fail]", "255,0,0"},
        {"[Intermediate]", "204,102,51"},
        {"[Axis]", "157,157,0"},
        {"[Waveform Background]", "0,0,0"},
        {"[Waveform Text]", "255,255,0"},
        {"[Testlist Background]", "0,0,0"},
        {"[Testlist Text]", "255,255,0"},
        {"[Datalog Background]", "0,0,0"},
        {"[Datalog Text]", "255,255,0"},
        {"[Wave 1]", "255,255,255"},
        {"[Wave 2]", "255,0,0"},
        {"[Wave 3]", "0,255,0"},
        {"[Wave 4]", "0,0,255"},
        {"[Wave 5]", "255,255,0"},
        {"[Wave 6]", "255,0,255"},
        {"[Wave 7]", "0,255,255"},
        {"[Wave 8]", "128,128,128"},
        {"[Wave 9]", "204,102,51"},
        {"[Wave 10]", "128,128,128"},
    };
    std::string text = "Zant32 colour scheme\r\nOrvin VIDOZ9i - 21.11.00.01\r\n\r\n";
    for (const auto& r : rows)
    {
        std::string name = r[0];
        // Pads the bracketed name to 40 characters before the tab: "[Pass]" gets 34 blanks.
        name.resize(40, ' ');
        text += name + "\t" + r[1] + "\r\n";
    }
    return text;
}

} // namespace

TEST_F(ColourSchemeTest, ASchemeNeverStoredIsTheDefaultTable)
{
    const CColorListArr s = Loaded("Default");
    ASSERT_EQ(s.size(), 20u);
    EXPECT_EQ(s[0].m_nNameID, 725u);
    EXPECT_EQ(s[0].m_crColour, RGB(0, 255, 0));
    EXPECT_EQ(s[19].m_nNameID, 773u);
    EXPECT_EQ(s.FindById(728)->m_crDefault, RGB(204, 102, 51));
    // An unknown id gives null, so a caller has to be sure of the id before using the result.
    EXPECT_EQ(s.FindById(1), nullptr);
    for (const CColorListItem& item : s)
        EXPECT_EQ(item.m_crColour, item.m_crDefault);
}

TEST_F(ColourSchemeTest, StoredUnderItsNameAndReadBack)
{
    CColorListArr s = Loaded("Night");
    s.FindById(726)->m_crColour = RGB(10, 20, 30);
    s.SaveToRegistry(CColorListArr::SchemeSubkey("Night").c_str());
    std::string text;
    // Reads the raw value past CColorListArr, which fixes the stored form as decimal "r,g,b" text.
    CRegWrap(CAppSettings::SubKey("ClrScheme\\Night").c_str(), HKEY_CURRENT_USER).ReadString("Fail", text, "");
    EXPECT_EQ(text, "10,20,30");
    const CColorListArr back = Loaded("Night");
    EXPECT_TRUE(back.IsEqual(s));
    // "Day" was never stored and loads as the defaults, which differ from "Night" in Fail.
    EXPECT_FALSE(back.IsEqual(Loaded("Day")));
}

TEST_F(ColourSchemeTest, ExportedByteForByteAndImportedBack)
{
    CColorListArr s = Loaded("Default");
    s.FindById(725)->m_crColour = RGB(1, 2, 3);
    const std::string file = m_settings.Dir().File("night.txt");
    ASSERT_TRUE(s.ExportToFile(file.c_str()));
    EXPECT_EQ(ReadFile(file), ExpectedFile());
    // Starts from the default colours, so the changed Pass colour can only come from the file.
    CColorListArr back = Loaded("Default");
    ASSERT_TRUE(back.ImportFromFile(file.c_str()));
    EXPECT_TRUE(back.IsEqual(s));
}

TEST_F(ColourSchemeTest, ImportTakesTheBracketedNameAsWritten)
{
    const std::string file = m_settings.Dir().File("odd.txt");
    // Pass is spelt in another letter case, Fail has a blank before the tab and a number above
    // 255, Axis has a letter for a number, and the last name is not in the table.
    WriteFile(file, "ignored\r\n\r\n[pass]\t1,1,1\r\n[Fail] \t300,0,0\r\n[Axis]\t12,x,7\r\n[Nothing]\t1,2,3\r\n");
    CColorListArr s = Loaded("Default");
    // Neither the default nor a colour in the file, so the check below can tell "set to the
    // default" from "left alone".
    s.FindById(725)->m_crColour = RGB(9, 9, 9);
    ASSERT_TRUE(s.ImportFromFile(file.c_str()));
    EXPECT_EQ(s.FindById(725)->m_crColour, RGB(0, 255, 0)) << "other letter case: default colour";
    // 300 - 256 = 44.
    EXPECT_EQ(s.FindById(726)->m_crColour, RGB(44, 0, 0)) << "300 cut to 8 bits";
    // The part that is not a number counts as 0, and the parts around it are still taken.
    EXPECT_EQ(s.FindById(727)->m_crColour, RGB(12, 0, 7));
    EXPECT_EQ(s.size(), 20u);
}

TEST_F(ColourSchemeTest, APathWithoutFolderAsksAndACancelChangesNothing)
{
    CColorListArr s = Loaded("Default");
    // An empty file name stands for a cancelled question. The export then reports false.
    m_prompt.m_files.push_back("");
    EXPECT_FALSE(s.ExportToFile("night.txt"));
    const std::string chosen = m_settings.Dir().File("chosen.txt");
    m_prompt.m_files.push_back(chosen);
    // Without a path the question is asked as well, and the chosen file is the one written.
    EXPECT_TRUE(s.ExportToFile(nullptr));
    EXPECT_EQ(ReadFile(chosen).substr(0, 20), "Zant32 colour scheme");
}

namespace
{

// Drives the colour page without running it as a dialog: the tests call its handlers directly and
// read its controls.
class ColourPageTest : public CAppTest
{
protected:
    void Open(const std::string& scheme)
    {
        // The scheme has to be set before OnInitDialog, which fills the page from it.
        m_page.m_strScheme = scheme;
        m_page.OnInitDialog();
    }
    // Goes through the combo box, so that the page reacts as it does to a user's choice, including
    // the question about unsaved changes.
    void Select(const std::string& name) { m_page.m_pCombo->setCurrentText(QString::fromStdString(name)); }
    // True only when all five buttons are enabled; a single disabled one makes it false.
    bool ButtonsEnabled() const
    {
        return m_page.m_pDelete->isEnabled() && m_page.m_pDefaultAll->isEnabled() &&
               m_page.m_pDefaultSelected->isEnabled() && m_page.m_pEdit->isEnabled() && m_page.m_pExport->isEnabled();
    }
    void AddScheme(const char* name)
    {
        // The answer has to be queued first, because OnAddNewScheme asks for the name before it
        // returns.
        m_dialogs.Then(
            [name](QDialog& dlg)
            {
                dynamic_cast<CNameColourSchemeDlg&>(dlg).m_pName->setText(name);
                return true;
            });
        m_page.OnAddNewScheme();
    }
    CConfigP4 m_page;
};

} // namespace

TEST_F(ColourPageTest, DefaultCannotBeEditedOrDeleted)
{
    Open("");
    EXPECT_EQ(m_page.m_strScheme, "Default");
    // "Default" counts as one although it is not in the stored list of names.
    EXPECT_EQ(m_page.m_pCount->text(), "1 defined");
    EXPECT_FALSE(m_page.m_pDelete->isEnabled());
    EXPECT_FALSE(m_page.m_pExport->isEnabled());
    EXPECT_FALSE(m_page.m_pEdit->isEnabled());
    EXPECT_FALSE(m_page.m_ColorList->m_bEditable);
    int picks = 0;
    // Counts the calls and picks nothing, so a double-click that got through to the colour choice
    // would show up in picks.
    m_page.m_ColorList->m_pickColour = [&](COLORREF, COLORREF&) { return ++picks, false; };
    m_page.m_ColorList->setCurrentRow(0);
    QTest::mouseDClick(m_page.m_ColorList->viewport(), Qt::LeftButton);
    EXPECT_EQ(picks, 0);
}

TEST_F(ColourPageTest, AddEditSelectAndDelete)
{
    Open("Default");
    AddScheme("Night");
    AddScheme("Day");
    // "Default" and the two added schemes. The stored list below holds only the two, in the order
    // they were added.
    EXPECT_EQ(m_page.m_pCount->text(), "3 defined");
    EXPECT_EQ(CConfigP4::ReadSchemeNames(), (std::vector<std::string>{"Night", "Day"}));
    EXPECT_EQ(m_page.m_strScheme, "Day");
    EXPECT_TRUE(ButtonsEnabled());

    // Edit Wave 1 of "Day"; switching away asks, and Yes keeps the edit.
    m_page.m_ColorList->m_pickColour = [](COLORREF, COLORREF& c) { return c = RGB(5, 6, 7), true; };
    // Row 10, counted from zero, is Wave 1, whose id is 717.
    m_page.m_ColorList->EditItem(10);
    // Queued before the switch, because the question comes up during Select.
    m_prompt.m_answers.push_back(IDYES);
    Select("Night");
    ASSERT_EQ(m_prompt.m_messages.size(), 1u);
    EXPECT_EQ(m_prompt.m_messages[0], "Save Changes to 'Day' ?");
    EXPECT_EQ(Loaded("Day").FindById(717)->m_crColour, RGB(5, 6, 7));
    EXPECT_EQ(m_page.m_strScheme, "Night");

    // Invalid names are refused.
    AddScheme("default");
    // "default" is refused in any letter case, and a name made of blanks is refused too.
    AddScheme("   ");
    EXPECT_EQ(m_prompt.m_messages.back(), "Invalid Name for colour scheme!");
    EXPECT_EQ(CConfigP4::ReadSchemeNames().size(), 2u);

    // Deleting the last of the list selects the one before it; the first selects "Default".
    Select("Day");
    // With "Night" and "Day" in the list, deleting "Day" selects "Night". "Night" is then the
    // first entry, so deleting it leads to "Default".
    m_page.OnDeleteScheme();
    EXPECT_EQ(m_page.m_strScheme, "Night");
    EXPECT_EQ(m_page.m_pCount->text(), "2 defined");
    m_page.OnDeleteScheme();
    EXPECT_EQ(m_page.m_strScheme, "Default");
    EXPECT_TRUE(CConfigP4::ReadSchemeNames().empty());
    EXPECT_FALSE(ButtonsEnabled());
}

TEST_F(ColourPageTest, ImportNamesTheSchemeAfterTheFile)
{
    CColorListArr s = Loaded("Default");
    s.FindById(711)->m_crColour = RGB(1, 1, 1);
    // The page drops folder and extension: "Lab.txt" becomes the scheme "Lab".
    const std::string file = m_settings.Dir().File("Lab.txt");
    ASSERT_TRUE(s.ExportToFile(file.c_str()));
    Open("Default");
    m_prompt.m_files.push_back(file);
    m_page.OnImportScheme();
    EXPECT_EQ(m_page.m_strScheme, "Lab");
    // The imported colours are in the registry before OnOK is called.
    EXPECT_EQ(Loaded("Lab").FindById(711)->m_crColour, RGB(1, 1, 1));
    m_page.OnOK();
    EXPECT_EQ(m_page.m_strScheme, "Lab");
}

TEST_F(ColourPageTest, ASchemeNamedLikeAnotherSettingTouchesOnlyItsOwnKey)
{
    // The same name is used for a settings key and for a scheme. Schemes live under ClrScheme, so
    // the two must not touch.
    CRegWrap settings(CAppSettings::SubKey("DefaultTest").c_str(), HKEY_CURRENT_USER);
    settings.WriteString("Description", "keep me");
    Open("Default");
    AddScheme("DefaultTest");
    AddScheme("Other");
    // Deletes "Other", which adding it last has made the selected scheme.
    m_page.OnDeleteScheme();
    std::string text;
    settings.ReadString("Description", text, "");
    EXPECT_EQ(text, "keep me");
    EXPECT_EQ(CConfigP4::ReadSchemeNames(), (std::vector<std::string>{"DefaultTest"}));
    // Rewriting the names list keeps the schemes' own keys.
    CConfigP4::WriteSchemeNames({"DefaultTest"});
    EXPECT_EQ(Loaded("DefaultTest").size(), 20u);
    std::string pass;
    // Loaded gives 20 colours even for a scheme that was never stored. Only this direct read,
    // which falls back to an empty text, shows that the key itself is still there.
    CRegWrap(CAppSettings::SubKey("ClrScheme\\DefaultTest").c_str(), HKEY_CURRENT_USER).ReadString("Pass", pass, "");
    EXPECT_EQ(pass, "0,255,0");
}
