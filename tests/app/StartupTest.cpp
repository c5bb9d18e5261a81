// Start-up and shut-down of the program with stored settings, language files and fonts.
#include "AppTestSupport.h"

#include "app/AppSettings.h"
#include "app/IdleRunner.h"
#include "app/LanguageFile.h"
#include "app/MainFrame.h"
#include "app/Zant32App.h"
#include "app/ZantSplitterWnd.h"
#include "app/document/Zant32Doc.h"
#include "app/views/DatalogView.h"
#include "app/views/WaveformView.h"
#include "app/views/Zant32View.h"
#include "foundation/StringTable.h"
#include "instrument/ZantUSB.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <gtest/gtest.h>

#include <filesystem>

using namespace zant::test;

namespace
{

// Starts application objects inside the test process and checks what they take from stored
// settings, language files and the emulated instrument, and what they write back at exit. Settings
// and emulator have to be prepared before Start, because start-up reads them. Boxes and questions
// are answered and recorded by the fixture's m_dialogs and m_prompt, so an empty record means that
// nothing was shown. The string overrides are shared by the whole process, so tests that change
// them must clear them again.
class StartupTest : public CAppTest
{
protected:
    void Start(CZant32App& app)
    {
        app.m_bShowSplash = false;
        // Only the splash is turned off here. The single-copy check keeps its default, which the
        // test with a second start depends on.
        ASSERT_TRUE(app.InitInstance({"Zant32"}));
    }
};

} // namespace

TEST_F(StartupTest, StartsWithStoredSettingsAndWritesThemBackAtExit)
{
    // The first argument holds plain values; the second brings its own key header, for the colours
    // of the scheme "Night".
    m_settings.Write("\"UserIsAVirgin\"=dword:00000000\r\n"
                     "\"AutoAdvance\"=dword:00000002\r\n"
                     "\"StationID\"=\"Line 4\"\r\n"
                     "\"UserDateFormat\"=dword:00000002\r\n"
                     "\"DemonstrationMode\"=dword:00000001\r\n"
                     "\"TestEditorDlgXPosition\"=dword:00000028\r\n"
                     "\"CurrentClrScheme\"=\"Night\"\r\n",
                     "[HKEY_CURRENT_USER\\Software\\Orvin\\Orvin VIDOZ9i\\Settings\\ClrScheme\\Night]\r\n"
                     "\"Pass\"=\"1,2,3\"\r\n");
    {
        // The block destroys the application before the stored values are read back below.
        CZant32App app;
        Start(app);
        CMainFrame* frame = app.GetMainFrame();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->objectName(), CMainFrame::kWindowClass);
        EXPECT_EQ(frame->windowTitle(), "Untitled - Orvin VIDOZ9i");
        EXPECT_EQ(frame->TestLoop().m_nAutoAdvance, 2);
        EXPECT_EQ(app.m_strStationID, "Line 4");
        EXPECT_EQ(app.m_strDateFormat, "%y/%m/%d");
        EXPECT_TRUE(app.m_bDemonstrationMode);
        // 0x28 in the stored settings is 40.
        EXPECT_EQ(g_ptTestEditorDlgPos.x(), 40);
        // 725 comes from the stored "Night" scheme. 726 is not stored there and falls back to its
        // default red, and an id outside the table gives 0.
        EXPECT_EQ(app.GetColour(725), RGB(1, 2, 3));
        EXPECT_EQ(app.GetColour(726), RGB(255, 0, 0));
        EXPECT_EQ(app.GetColour(9999), 0u);
        EXPECT_EQ(app.m_nAccessLevel, AccessNone);
        EXPECT_EQ(app.m_nPendingAction, PendingNone);
        // The three panes hang on the document and heard the start-up's hint 2.
        CZant32Doc* doc = app.GetDocument();
        ASSERT_EQ(doc->GetViews().size(), 3u);
        // The cast gives null for a pane that is not a CZantView, and such a pane is passed over.
        for (IDocumentPane* pane : doc->GetViews())
            if (const auto* view = dynamic_cast<const CZantView*>(pane))
            {
                EXPECT_EQ(view->m_nLastHint, HintCurrentTest) << view->metaObject()->className();
            }
        EXPECT_EQ(frame->StatusPane(146)->text(), "No tests in list!");
        EXPECT_TRUE(frame->StatusPane(354)->text().startsWith("No TDR Found"));
        // Changed after start-up, so that the values read back below can only come from the exit
        // and not from the file written at the top.
        frame->TestLoop().m_nAutoAdvance = 1;
        g_ptTestEditorDlgPos = QPoint(7, 9);
        app.ExitInstance();
    }
    // The fallback 99 differs from the expected 1, so a missing value cannot pass for a stored
    // one.
    EXPECT_EQ(CAppSettings::GetDWORD("AutoAdvance", 99), 1u);
    EXPECT_EQ(CAppSettings::GetDWORD("TestEditorDlgXPosition", 0), 7u);
    EXPECT_EQ(CAppSettings::GetDWORD("TestEditorDlgYPosition", 0), 9u);
    // Not among the settings written above, so a value other than 0 must have been stored by the
    // program.
    EXPECT_NE(CAppSettings::GetDWORD("VerticalSplitPercent", 0), 0u);
    EXPECT_TRUE(m_prompt.m_messages.empty());
}

TEST_F(StartupTest, TheWindowHasTheProgramsIconAndFitsTheScreen)
{
    CZant32App app;
    Start(app);
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->windowIcon().isNull());
    // The offscreen screen is smaller than the window's own size.
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(frame->width(), free.width());
    EXPECT_LE(frame->height(), free.height());
    EXPECT_TRUE(free.contains(frame->geometry().topLeft()));
}

TEST_F(StartupTest, TheInstrumentIsConnectedAndItsCalibrationPeriodStarted)
{
    // The emulator has to be in place before the application starts and looks for its instrument.
    m_emulator = UseEmulator(true);
    m_settings.Write("\"UserIsAVirgin\"=dword:00000000\r\n");
    CZant32App app;
    Start(app);
    ASSERT_TRUE(app.IsInstrumentPresent());
    EXPECT_TRUE(app.GetInstrument()->IsInitialized());
    EXPECT_EQ(app.m_strHardwareWarning, "");
    EXPECT_TRUE(m_dialogs.m_shown.empty()) << "no warning, no box";
    // Brings the status-bar texts up to date before the pane is read.
    app.GetMainFrame()->UpdateIdleState();
    // The blanks after the serial number are part of the text: the pane keeps them when there is
    // no warm-up time or remote state to show.
    EXPECT_EQ(app.GetMainFrame()->StatusPane(354)->text().toStdString(),
              "VIDOZ9i Sn20417       " + std::string(16, ' '));
}

TEST_F(StartupTest, AWarningIsShownWhenTheCalibrationFallsDue)
{
    m_emulator = UseEmulator(true);
    // 0x190 is 400. With this value the emulated instrument's calibration counts as nearly due,
    // while the test above gets no warning without it.
    m_settings.Write("\"UserIsAVirgin\"=dword:00000000\r\n\"CalDueWarningDaya\"=dword:00000190\r\n");
    std::string caption;
    // The title is copied while the dialog is up, since the test does not hold the dialog itself
    // afterwards.
    m_dialogs.Then(
        [&](QDialog& dlg)
        {
            caption = dlg.windowTitle().toStdString();
            return true;
        });
    CZant32App app;
    Start(app);
    // rfind with position 0 finds the text only at the very start, so this is a "begins with"
    // check that leaves the date open.
    EXPECT_EQ(app.m_strHardwareWarning.rfind("Cal. Due ", 0), 0u) << app.m_strHardwareWarning;
    ASSERT_EQ(m_dialogs.m_shown, (std::vector<std::string>{"CHardwareWarningDlg"}));
    EXPECT_EQ(caption, "Information for Sn20417");
}

TEST_F(StartupTest, DemonstrationModeLeavesTheInstrumentAlone)
{
    m_emulator = UseEmulator(true);
    // The value 400 is the one that brings up the warning in the test above, so its absence here
    // is due to demonstration mode.
    m_settings.Write("\"UserIsAVirgin\"=dword:00000000\r\n\"DemonstrationMode\"=dword:00000001\r\n"
                     "\"CalDueWarningDaya\"=dword:00000190\r\n");
    CZant32App app;
    Start(app);
    ASSERT_NE(app.GetInstrument(), nullptr);
    // The instrument object exists, but start-up has not initialised it.
    EXPECT_FALSE(app.GetInstrument()->IsInitialized());
    EXPECT_EQ(app.m_strHardwareWarning, "");
    EXPECT_TRUE(m_dialogs.m_shown.empty());
}

TEST_F(StartupTest, FirstUseIsRecordedOnce)
{
    {
        CZant32App app;
        Start(app);
    }
    // The fallback 7 tells a value that was never stored from a stored 0.
    EXPECT_EQ(CAppSettings::GetDWORD("UserIsAVirgin", 7), 0u);
}

TEST_F(StartupTest, TimedProbeVerificationIsDueAtTheFirstTest)
{
    m_settings.Write("\"UserIsAVirgin\"=dword:00000000\r\n\"ProbeLogMode\"=dword:00000002\r\n"
                     "\"ProbeLogMinutes\"=dword:00000005\r\n");
    CZant32App app;
    Start(app);
    EXPECT_EQ(app.m_nProbeLogMode, 2);
    // Start-up leaves no time on the clock although 5 minutes are stored, so the verification is
    // due at once. Loading the settings again afterwards gives the full 5 * 60 = 300 seconds.
    EXPECT_EQ(app.m_nProbeLogSecondsLeft, 0);
    app.LoadProbeLogSettings();
    EXPECT_EQ(app.m_nProbeLogSecondsLeft, 300);
}

TEST_F(StartupTest, UserDateFormats)
{
    CZant32App app;
    // 3 has no format of its own and gets the same one as 0.
    const std::pair<DWORD, const char*> cases[] = {{0, "%d/%m/%y"}, {1, "%m/%d/%y"}, {2, "%y/%m/%d"}, {3, "%d/%m/%y"}};
    for (const auto& [value, format] : cases)
    {
        CAppSettings::SetDWORD("UserDateFormat", value);
        EXPECT_EQ(app.LoadUserDateFormat(), format) << value;
    }
}

TEST_F(StartupTest, InstrumentModelByExactName)
{
    CZant32App app;
    // Only the exact text "VIDOZ9i Vu2" gives model 9. Another letter case or an empty name gives
    // 7.
    const std::pair<const char*, int> cases[] = {{"VIDOZ9i Vu2", 9}, {"VIDOZ9i", 7}, {"vidoz9i vu2", 7}, {"", 7}};
    for (const auto& [name, model] : cases)
    {
        app.CreateInstrument(name);
        EXPECT_EQ(app.m_nInstrumentModel, model) << name;
        ASSERT_NE(app.GetInstrument(), nullptr);
        EXPECT_EQ(app.GetInstrument()->GetModelName(), model == 9 ? "VIDOZ9i Vu2" : "VIDOZ9i") << name;
        EXPECT_FALSE(app.IsInstrumentPresent()) << "unplugged";
    }
    // Without an instrument there is no warning to show.
    app.UpdateHardwareWarning();
    EXPECT_EQ(app.m_strHardwareWarning, "");
}

TEST_F(StartupTest, SecondStartBringsTheFirstForwardAndEnds)
{
    CZant32App first;
    Start(first);
    // Minimised first, so that coming forward can be seen as a change.
    first.GetMainFrame()->showMinimized();
    CZant32App second;
    second.m_bShowSplash = false;
    // Called directly because Start insists on success. Here InitInstance must return false, and
    // no main frame may have been made.
    EXPECT_FALSE(second.InitInstance({"Zant32"}));
    EXPECT_EQ(second.GetMainFrame(), nullptr);
    // The second copy's message reaches the first through the event loop, so the loop has to run
    // before the window changes.
    EXPECT_TRUE(SpinUntil([&] { return !first.GetMainFrame()->isMinimized(); }));
}

// --- language files -----------------------------------------------------------------------

namespace
{

// Writes .lng files below the fixture's settings folder, which stands in for the program's folder
// when it is passed to LoadLanguage.
class LanguageTest : public CAppTest
{
protected:
    // The overrides are static and outlive the application object; left in place they would change
    // the texts seen by later tests.
    ~LanguageTest() override { CStringTable::SetOverrides({}); }

    // Ends with a slash, because folder names are appended to it directly.
    std::string ExeDir() const { return m_settings.Dir().Path() + "/"; }
    void WriteLanguage(const char* folder, const std::string& name, const std::string& body) const
    {
        std::filesystem::create_directories(ExeDir() + folder);
        WriteFile(ExeDir() + folder + "/" + name + ".lng", body);
    }
    // Entry 319 holds the code page, 320 the program version the file was made for and 512 the
    // language's name. 152 is an ordinary text that shows whether the file was taken.
    static std::string Body(const char* codePage, const char* version)
    {
        return std::string("; Deutsch\r\n319=") + codePage + "\r\n320=" + version +
               "\r\n512=Deutsch\r\n152=Keine Tests in der Liste!\r\n";
    }
};

} // namespace

TEST_F(LanguageTest, AMatchingLanguageFileReplacesTexts)
{
    CAppSettings::SetString("Language", "Deutsch");
    WriteLanguage("lang", "Deutsch", Body("1252", "21.11.00.01"));
    CZant32App app;
    app.LoadLanguage(ExeDir());
    EXPECT_EQ(LoadStr(152), "Keine Tests in der Liste!");
    // The file has no entry 149, so the built-in English text stays.
    EXPECT_EQ(LoadStr(149), "End of Test List");
    EXPECT_TRUE(m_prompt.m_messages.empty());
}

TEST_F(LanguageTest, TheFolderMayBeSpeltWithACapital)
{
    CAppSettings::SetString("Language", "Deutsch");
    WriteLanguage("Lang", "Deutsch", Body("1252", "21.11.00.01"));
    CZant32App app;
    app.LoadLanguage(ExeDir());
    EXPECT_EQ(LoadStr(512), "Deutsch");
}

TEST_F(LanguageTest, RefusedFilesResetTheLanguage)
{
    struct Case
    {
        const char* codePage;
        const char* version;
        const char* message;
    };
    // Each row breaks one condition only: the first has the right version and a foreign code page,
    // the second the right code page and another version. The message thus shows which check
    // refused the file.
    const Case cases[] = {
        {"932", "21.11.00.01",
         "The Deutsch language requires Codepage 932\nand cannot therefore be loaded on this machine!"},
        {"1252", "20.01.00.00",
         "The software version (V21.11.00.01) and the selected \nlanguage version (V20.01.00.00) do "
         "not match.\n\nContact your distributor for an updated file."},
    };
    for (const Case& c : cases)
    {
        // Stored again in each round, because the refusal in the round before has set it to
        // "English".
        CAppSettings::SetString("Language", "Deutsch");
        WriteLanguage("lang", "Deutsch", Body(c.codePage, c.version));
        m_prompt.m_messages.clear();
        CZant32App app;
        app.LoadLanguage(ExeDir());
        EXPECT_EQ(LoadStr(152), "No tests in list!");
        ASSERT_EQ(m_prompt.m_messages.size(), 1u);
        EXPECT_EQ(m_prompt.m_messages[0], c.message);
        EXPECT_EQ(CAppSettings::GetString("Language", ""), "English");
    }
}

TEST_F(LanguageTest, OnlyPlainNamesInTheProgramsOwnFolderAreLoaded)
{
    WriteLanguage("lang", "Deutsch", Body("1252", "21.11.00.01"));
    // A well-formed file that lies one level above "lang", where "../Evil" would lead. Only its
    // name and place can keep it from being loaded.
    WriteFile(m_settings.Dir().Path() + "/Evil.lng", Body("1252", "21.11.00.01"));
    // Besides names with path parts, the list has "English" and "Missing", for which there is no
    // file. All of them must leave the texts as they are and show no message.
    for (const char* name : {"../Evil", "..", "lang/Deutsch", "sub\\Deutsch", "/tmp/Deutsch", "English", "Missing"})
    {
        CAppSettings::SetString("Language", name);
        CZant32App app;
        app.LoadLanguage(ExeDir() + "lang/");
        app.LoadLanguage(ExeDir());
        EXPECT_EQ(LoadStr(152), "No tests in list!") << name;
    }
    EXPECT_TRUE(m_prompt.m_messages.empty());
}

TEST(LanguageFile, ReadsEntriesAndRefusesBrokenFiles)
{
    std::map<UINT, std::string> out;
    std::string error;
    // Covers both line endings, the escapes for tab and line break, and a value that contains "=":
    // only the first one separates, so 7 gives "a=b".
    ASSERT_TRUE(CLanguageFile::Parse("; comment\n\n149=Ende\\tder\\nListe\r\n7=a=b\n", out, error));
    EXPECT_EQ(out.at(149), "Ende\tder\nListe");
    EXPECT_EQ(out.at(7), "a=b");
    // In order: no "=", no number, a letter in the number, a number above 65535, an unknown
    // escape, the same number twice, and a backslash with nothing after it.
    for (const char* bad : {"149 Ende\n", "=x\n", "12a=x\n", "65536=x\n", "1=\\q\n", "1=a\n1=b\n", "1=x\\"})
    {
        // Filled beforehand, so that a failed Parse which cleared or changed the map would be
        // noticed.
        out = {{1, "kept"}};
        EXPECT_FALSE(CLanguageFile::Parse(bad, out, error)) << bad;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(out.at(1), "kept") << "nothing half-read is kept";
    }
}

TEST_F(StartupTest, FontsFollowTheLanguage)
{
    CZant32App app;
    app.CreateFonts();
    EXPECT_EQ(app.m_pFont->family(), "MS Sans Serif");
    EXPECT_DOUBLE_EQ(app.m_pFont->pointSizeF(), 8.5);
    // Text 512, the language's name, selects the font, and its letter case does not matter.
    for (const char* japan : {"Japan", "JAPAN", "japan"})
    {
        CStringTable::SetOverrides({{512, japan}});
        app.CreateFonts();
        EXPECT_DOUBLE_EQ(app.m_pFont->pointSizeF(), 10.0) << japan;
        EXPECT_EQ(app.m_pFont->weight(), QFont::Thin);
        EXPECT_EQ(app.m_pFont->family(), QString::fromUtf8("ＭＳ Ｐゴシック"));
    }
    // Taiwan changes only the size. Coming straight after Japan, it also shows that family and
    // weight return to their usual values.
    CStringTable::SetOverrides({{512, "Taiwan"}});
    app.CreateFonts();
    EXPECT_DOUBLE_EQ(app.m_pFont->pointSizeF(), 12.0);
    EXPECT_EQ(app.m_pFont->family(), "MS Sans Serif");
    EXPECT_EQ(app.m_pFont->weight(), QFont::Normal);
    // StartupTest has no destructor that clears the overrides, as LanguageTest has, so the test
    // does it itself.
    CStringTable::SetOverrides({});
}

TEST_F(StartupTest, TheReportProgramIsLocatedOnceAndRemembered)
{
    CZant32App app;
    // Cancelled: nothing is stored.
    m_prompt.m_files.push_back("");
    app.RunReportGenerator("/logs/A12.zlf");
    ASSERT_EQ(m_prompt.m_filters.size(), 1u);
    EXPECT_EQ(m_prompt.m_filters[0], "Orvin Datalog Report Generator|RIRAVEDIRav.exe||");
    // The fallback comes back, so cancelling has stored no path.
    EXPECT_EQ(CAppSettings::GetString("LUMOPath", "none"), "none");
    // Located: it starts with the datalog as its one argument, and the path is kept.
    m_prompt.m_files.push_back("/bin/true");
    app.RunReportGenerator("/logs/A12 \"quoted\" ; rm -rf x.zlf");
    EXPECT_EQ(CAppSettings::GetString("LUMOPath", ""), "/bin/true");
    EXPECT_TRUE(m_prompt.m_messages.empty());
    app.RunReportGenerator("/logs/A12.zlf");
    // One question was cancelled and one was answered. The third run uses the stored path and adds
    // none.
    EXPECT_EQ(m_prompt.m_filters.size(), 2u) << "no second question";
}
