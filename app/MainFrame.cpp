/*
 * Builds the main window around one board document and joins the panes, the test loop, the station
 * and the application through callbacks. Commands are kept by id in m_Commands: menus, toolbar and
 * shortcuts share one action per id, to which a handler and an optional enabling rule are attached
 * later. Timers drive the instrument ping, unattended testing, remote requests and the refresh of
 * status bar, title and command states. OnCreate must run before OnCreateClient, because the first
 * request for a command fixes its shortcut keys.
 */
#include "app/MainFrame.h"

#include "app/AppSettings.h"
#include "app/QtText.h"
#include "app/SplashWnd.h"
#include "app/WaveformPaneFactory.h"
#include "app/Zant32App.h"
#include "app/ZantSplitterWnd.h"
#include "app/commands/BoardCommands.h"
#include "app/commands/BoardTestCommands.h"
#include "app/commands/CommandIds.h"
#include "app/commands/CommandPrompts.h"
#include "app/commands/DatalogCommands.h"
#include "app/commands/FileCommands.h"
#include "app/commands/HelpCommands.h"
#include "app/commands/UtilitiesCommands.h"
#include "app/commands/WaveformCommands.h"
#include "app/document/Zant32Doc.h"
#include "app/images/AppBitmaps.h"
#include "app/printing/AppPrinter.h"
#include "app/procedures/ProcedureCommands.h"
#include "app/views/DatalogView.h"
#include "app/views/PaneServices.h"
#include "app/views/WaveformView.h"
#include "app/views/Zant32View.h"
#include "foundation/FileVersionInfo.h"
#include "foundation/Numbers.h"
#include "foundation/Prompt.h"
#include "foundation/StringTable.h"
#include "instrument/ZantHardwareStatus.h"
#include "instrument/ZantUSB.h"
#include "resources/StringIds.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QToolBar>

namespace
{

// One entry of the main menu: a command, a separator (id 0, no title) or a submenu.
struct MenuEntry
{
    UINT id;
    // Shortcuts parted by semicolons, as in "Ctrl+X;Shift+Del"; null for none.
    const char* key;
    UINT submenu; // the title's string id; 0 for a command or a separator
    std::vector<MenuEntry> items;
};

MenuEntry Cmd(UINT id, const char* key = nullptr)
{
    return {id, key, 0, {}};
}
MenuEntry Sep()
{
    return {0, nullptr, 0, {}};
}
MenuEntry Sub(UINT title, std::vector<MenuEntry> items)
{
    return {0, nullptr, title, std::move(items)};
}

// Menu resource 128.
const std::vector<MenuEntry>& MainMenu()
{
    // Built once, at the first call; later calls return the same table. It holds string ids and
    // not texts, so the titles are loaded when the menus are built.
    static const std::vector<MenuEntry> menu = {
        Sub(IDS_MENU_FILE, {Cmd(ID_FILE_NEW, "Ctrl+N"), Cmd(ID_FILE_OPEN, "Ctrl+O"), Cmd(ID_FILE_SCAN_BARCODE), Cmd(ID_FILE_OPEN_XML_FILE), Cmd(ID_FILE_SAVE, "Ctrl+S"),
                      Cmd(ID_FILE_SAVE_AS), Sep(), Cmd(ID_FILE_SAVE_SNAPSHOT), Cmd(ID_FILE_BATCH_CONVERT_LEGACY_FILES), Sep(), Cmd(ID_FILE_PRINT), Cmd(ID_FILE_PRINT_PREVIEW), Cmd(ID_FILE_PRINT_SETUP), Cmd(ID_FILE_PRINT_ALL_WAVEFORMS),
                      Sep(), Cmd(ID_FILE_RECENT_FILE), Sep(), Cmd(ID_FILE_EXIT)}),
        Sub(IDS_MENU_BOARD, {Cmd(ID_BOARD_DETAILS),
                       Cmd(ID_BOARD_CLEAR_ALL_WAVEFORMS),
                       Cmd(ID_BOARD_SAVE_ALL_WAVEFORMS_AS_REFERENCES),
                       Sep(),
                       Cmd(ID_BOARD_EDIT, "F4"),
                       Cmd(ID_BOARD_INSERT_TDR_TEST, "Ins"),
                       Cmd(ID_BOARD_SETUP_WIZARD),
                       Cmd(ID_BOARD_DELETE, "Del"),
                       Sep(),
                       Cmd(ID_BOARD_SNAP_TEST_LIMITS_TO_CURSOR),
                       Cmd(ID_BOARD_SNAP_TEST_LIMITS_TO_PERCENT),
                       Cmd(ID_BOARD_AUTOSET_TEST_LIMITS),
                       Cmd(ID_BOARD_CALC_AND_APPLY_SLOPE_OF),
                       Sep(),
                       Cmd(ID_BOARD_EDIT_GROUPS),
                       Sep(),
                       Cmd(ID_BOARD_CUT, "Ctrl+X;Shift+Del"),
                       Cmd(ID_BOARD_COPY, "Ctrl+C;Ctrl+Ins"),
                       Cmd(ID_BOARD_PASTE, "Ctrl+V;Shift+Ins"),
                       Sep(),
                       Cmd(ID_BOARD_TEST, "Return;Enter;F5"),
                       Cmd(ID_BOARD_UNATTENDED_TEST)}),
        Sub(IDS_MENU_DATALOG, {Cmd(ID_DATALOG_AUTOLOG), Sub(IDS_PANE_AUTO_ADVANCE, {Cmd(ID_DATALOG_OFF), Cmd(ID_DATALOG_ON_PASS), Cmd(ID_DATALOG_AFTER_TEST)}), Cmd(ID_DATALOG_NOW), Cmd(ID_DATALOG_EDIT_LINE),
                         Sub(IDS_MENU_SORT_DATALOG, {Cmd(ID_DATALOG_CREATION_ORDER), Cmd(ID_DATALOG_SERIAL_NUMBER)}), Sep(), Cmd(ID_DATALOG_REPORT_GENERATOR), Cmd(ID_DATALOG_RELOAD_DATALOG_FILE), Cmd(ID_DATALOG_EXPORT_AS_CSV)}),
        Sub(IDS_MENU_WAVEFORM, {Cmd(ID_WAVEFORM_CLEARSCREEN), Cmd(ID_WAVEFORM_VIEW_REFERENCES), Cmd(ID_WAVEFORM_SAVE_REFERENCE), Cmd(ID_WAVEFORM_DELETE_REFERENCE),
                          Sub(IDS_PLOT_OVERLAY, {Cmd(ID_WAVEFORM_OFF), Cmd(ID_WAVEFORM_2), Cmd(ID_WAVEFORM_5), Cmd(ID_WAVEFORM_10), Cmd(ID_WAVEFORM_20), Cmd(ID_WAVEFORM_50),
                                          Cmd(ID_WAVEFORM_5000), Sep(), Cmd(ID_WAVEFORM_DELETE_LAST_OVERLAY_WAVEFORM)}),
                          Cmd(ID_WAVEFORM_SHOW_DIFFERENTIAL_WAVEFORMS), Sep(), Cmd(ID_WAVEFORM_SAVE_WAVEFORM), Cmd(ID_WAVEFORM_SAVE_WAVEFORM_AS_CSV),
                          Sub(IDS_MENU_ATTACH_V_CURSOR_TO,
                              {Cmd(ID_WAVEFORM_DEFAULT), Cmd(ID_WAVEFORM_REFERENCE), Cmd(ID_WAVEFORM_DIFFERENTIAL_A), Cmd(ID_WAVEFORM_DIFFERENTIAL_B), Cmd(ID_WAVEFORM_DIFFERENTIAL_EVEN), Cmd(ID_WAVEFORM_REGRESSION), Cmd(ID_WAVEFORM_RAW)})}),
        Sub(IDS_MENU_VIEW, {Cmd(ID_VIEW_READOUT), Cmd(ID_VIEW_V_CURSORS), Cmd(ID_VIEW_H_CURSORS), Cmd(ID_VIEW_GRATICULE), Cmd(ID_VIEW_DISPLAY_IN_MRHO), Sep(), Cmd(ID_VIEW_SELECT_TESTLIST_COLUMNS), Cmd(ID_VIEW_SELECT_DATALOG_COLUMNS), Sep(),
                      Cmd(ID_VIEW_TOOLBAR), Cmd(ID_VIEW_STATUS_BAR)}),
        Sub(IDS_MENU_UTILITIES, {Cmd(ID_UTILITIES_CONFIG), Cmd(ID_UTILITIES_LOGOFF_CURRENT_USER), Sep(), Cmd(ID_UTILITIES_CALIBRATE_ZANT), Cmd(ID_UTILITIES_LEARN_CABLE_LENGTH), Cmd(ID_UTILITIES_RELAY_AND_CABLE_TEST), Cmd(ID_UTILITIES_PROBE_VERIFICATION)}),
        Sub(IDS_MENU_HELP, {Cmd(ID_HELP_TOPICS, "F1"), Cmd(ID_HELP_VISIT_ORVIN_WEBSITE), Cmd(ID_HELP_CHECK_FOR_UPDATES), Sep(), Cmd(ID_HELP_ABOUT_ZANT)}),
    };
    return menu;
}

// Toolbar resource 128 (0: separator).
constexpr UINT kToolbar[] = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SCAN_BARCODE, ID_FILE_SAVE, ID_BOARD_EDIT, ID_BOARD_SETUP_WIZARD, ID_BOARD_TEST,
                             ID_FILE_PRINT, ID_DATALOG_REPORT_GENERATOR, ID_WAVEFORM_CLEARSCREEN, ID_DATALOG_EXPORT_AS_CSV, ID_UTILITIES_PROBE_VERIFICATION, 0,     ID_HELP_VISIT_ORVIN_WEBSITE};

// A menu text may carry its shortcut after a tab; only the part before it is wanted for prompts.
std::string CutAtTab(const std::string& text)
{
    const std::size_t tab = text.find('\t');
    return tab == std::string::npos ? text : text.substr(0, tab);
}

} // namespace

// The callbacks look up their values when they are called, so they follow later changes in the
// application and the test loop. They hold app by reference and the frame by pointer, so both must
// outlive their use. Those of m_Station that name m_TestLoop must not be called until that member
// is built.
CMainFrame::CMainFrame(CZant32App& app, CZant32Doc& doc)
    : m_Station(doc, {.instrument = [&app] { return app.GetInstrument(); },
                      .demonstrationMode = [&app] { return app.m_bDemonstrationMode != 0; },
                      .openBoard = [&app](const std::string& path) { return app.OpenDocumentFile(path); },
                      .testBusy = [this] { return m_TestLoop.m_bTestBusy != 0; },
                      .canStartTest = [this] { return m_TestLoop.CanStartTest(FALSE) != 0; },
                      .startTest = [this] { m_TestLoop.OnBoardTest(); },
                      .getAutoAdvance = [this] { return m_TestLoop.m_nAutoAdvance; },
                      .setAutoAdvance = [this](int nMode) { m_TestLoop.m_nAutoAdvance = nMode; }}),
      m_TestLoop({.instrument = [&app] { return app.GetInstrument(); },
                  .demonstrationMode = [&app] { return app.m_bDemonstrationMode != 0; },
                  .setPendingAction = [&app](int code) { app.SetPendingAction(code); },
                  .requestPendingAction = [&app](int code) { return app.RequestPendingAction(code); },
                  .delayBeforeAutoAdvance = [&app] { return app.m_dDelayBeforeAutoAdvance; },
                  .beeps =
                      [&app]
                  {
                      // A fresh copy at each call, so a changed beep setting counts from the next
                      // question on.
                      return CTestLoop::SSignals{app.m_bBeepOnPass != 0, app.m_bBeepOnFail != 0,
                                                 app.m_strBeepPassWavFile, app.m_strBeepFailWavFile};
                  },
                  .waveformView = [this] { return m_pWaveformView; },
                  .probeLog =
                      [&app]
                  {
                      return CTestLoop::SProbeLog{app.m_nProbeLogMode, app.m_nProbeLogSecondsLeft,
                                                  app.m_bProbeVerifyDue};
                  },
                  .probeVerification = [this] { ProbeVerification(); }},
                 doc, m_Station, this, m_timerUnattended),
      m_app(app), m_doc(doc)
{
    CAppBitmaps::Register();
    setObjectName(kWindowClass);
    // Restored from the last run; the destructor writes it back under the same name.
    m_TestLoop.m_nAutoAdvance = static_cast<int>(CAppSettings::GetDWORD("AutoAdvance", 0));
    // The timers are only set up here. OnCreate starts the ping and the idle update, StartTCPIP
    // the remote timer; the unattended timer gets no interval here and is handed to the test loop.
    m_timerPing.setInterval(kPingPeriodMs);
    connect(&m_timerPing, &QTimer::timeout, this, [this] { OnTimer(kPingTimer); });
    connect(&m_timerUnattended, &QTimer::timeout, this, [this] { OnTimer(kUnattendedTimer); });
    m_timerRemote.setInterval(kRemotePeriodMs);
    connect(&m_timerRemote, &QTimer::timeout, this, [this] { OnTimer(kRemoteTimer); });
    m_timerIdleUpdate.setInterval(kIdleUpdateMs);
    connect(&m_timerIdleUpdate, &QTimer::timeout, this, &CMainFrame::UpdateIdleState);
}

CMainFrame::~CMainFrame()
{
    // The window goes: its proportions and the advance mode are kept for the next run.
    SaveSplitterPercents();
    // Read from the test loop, which also holds changes the station made through setAutoAdvance.
    CAppSettings::SetDWORD("AutoAdvance", static_cast<DWORD>(m_TestLoop.m_nAutoAdvance));
    // The panes are child widgets, which the base class deletes only after this body. They let go
    // of the document first, so that none is still registered with it while the window is taken
    // apart. The pointers are null when OnCreateClient never ran.
    for (auto* view : {static_cast<CZantView*>(m_pTestListView), static_cast<CZantView*>(m_pWaveformView),
                       static_cast<CZantView*>(m_pDatalogView)})
        if (view)
            view->SetDocument(nullptr);
}

// --- creation -----------------------------------------------------------------------------

bool CMainFrame::OnCreate()
{
    // With no model stored, the default is the very name compared with below, so the standard
    // picture shows.
    const std::string model = CAppSettings::GetString("AttachedHardwareModel", CZantHardwareStatus::GetModelName(7));
    CSplashWnd::ShowSplashScreen(
        model == CZantHardwareStatus::GetModelName(7) ? CSplashWnd::kStandardBitmap : CSplashWnd::kVu2Bitmap, this);
    // The menus come first because MakeCommand gives shortcuts only to a new action. Were the
    // toolbar or the handlers first, they would create the actions without keys, and the keys in
    // the menu table would be passed over without notice.
    BuildMenus();
    BuildToolBar();
    BuildStatusBar();
    InstallFrameCommands();
    setAcceptDrops(true);
    m_timerPing.start();
    // From here on UpdateIdleState runs before the panes exist, if events are handled in between;
    // it reads the document, the application and the station but no pane.
    m_timerIdleUpdate.start();
    return true;
}

// Two nested splitters: the outer one holds the inner one and the datalog, the inner one the test
// list and the waveform. Each percentage belongs to pane 0 of its splitter, so the order of the
// addWidget calls decides whose share it is.
bool CMainFrame::OnCreateClient()
{
    m_wndSplitterOuter = new CZantSplitterWnd(this);
    m_wndSplitterOuter->SetRowSplit(true);
    m_wndSplitterOuter->SetExtentWindow(this);
    // Pane 0 of the outer splitter may take from 10 to 85 percent and starts at 65 when no value
    // was stored.
    m_wndSplitterOuter->m_nMaxPercent[0] = 85;
    m_wndSplitterOuter->m_nMinPercent[0] = 10;
    m_wndSplitterOuter->m_nPercent[0] = static_cast<int>(CAppSettings::GetDWORD("VerticalSplitPercent", 65));

    m_wndSplitterInner = new CZantSplitterWnd(m_wndSplitterOuter);
    m_wndSplitterInner->SetRowSplit(false);
    m_wndSplitterInner->SetExtentWindow(m_wndSplitterOuter);
    m_wndSplitterInner->m_nMaxPercent[0] = 70;
    m_wndSplitterInner->m_nMinPercent[0] = 20;
    m_wndSplitterInner->m_nPercent[0] = static_cast<int>(CAppSettings::GetDWORD("HorizontalSplitPercent", 20));
    // With an ignored size policy the layout takes no account of the size hint of the inner
    // splitter, so its contents do not push against the stored outer share.
    m_wndSplitterInner->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

    m_pDatalogView = new CDatalogView(MakePaneServices(), m_wndSplitterOuter);
    m_pTestListView = new CZant32View(MakePaneServices(), m_wndSplitterInner);
    m_pWaveformView = new CWaveformView(m_wndSplitterInner, CWaveformPaneFactory::MakeServices(m_app, *this));
    m_wndSplitterInner->addWidget(m_pTestListView);
    m_wndSplitterInner->addWidget(m_pWaveformView);
    // Added before the datalog, which makes it pane 0 and gives it the percentage set above.
    m_wndSplitterOuter->addWidget(m_wndSplitterInner);
    m_wndSplitterOuter->addWidget(m_pDatalogView);
    setCentralWidget(m_wndSplitterOuter);

    // Each pane is registered with the document and hears its hints from now on.
    m_pTestListView->SetDocument(&m_doc);
    m_pDatalogView->SetDocument(&m_doc);
    m_pWaveformView->SetDocument(&m_doc);

    // The pane that gets the focus becomes the active one.
    m_pActivePane = m_pTestListView;
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now)
            {
                // The focus mostly lands on a child inside a pane, so the search climbs through
                // the parents to the first pane. When none is found, as in a dialog or with no
                // focus at all, the last active pane stays, and its commands keep their target.
                for (QWidget* w = now; w; w = w->parentWidget())
                    if (auto* pane = qobject_cast<CZantView*>(w))
                    {
                        SetActivePane(pane);
                        return;
                    }
            });
    // The panes exist by now, and the menus have already given the Delete command its key.
    InstallPaneCommands();
    return true;
}

void CMainFrame::SetActivePane(CZantView* pPane)
{
    // Only the three panes of this frame are taken, so a CZantView in some other window cannot
    // become the target of the pane commands.
    if (pPane == m_pTestListView || pPane == m_pWaveformView || pPane == m_pDatalogView)
        m_pActivePane = pPane;
}

// Gives a pane its way to the application and the frame without the pane knowing either class.
// Most entries are callbacks that ask anew at each use; the font and the image list are plain
// pointers taken now, so they must stay valid as long as the pane uses them.
SPaneServices CMainFrame::MakePaneServices()
{
    SPaneServices s;
    s.checkAccessLevel = [this](int nLevel) { return m_app.CheckAccessLevel(nLevel); };
    s.getColour = [this](UINT id) { return m_app.GetColour(id); };
    s.pFont = m_app.m_pFont.get();
    s.pImageList = m_app.GetImageList();
    // Captions and date format are copied at each call, so a pane sees edited user fields the next
    // time it asks.
    s.getCaptions = [this]
    {
        ColumnCaptions c;
        for (int i = 0; i < 4; ++i)
            c.m_strUserField[static_cast<std::size_t>(i)] = m_app.m_strUserField[i];
        c.m_strDateFormat = m_app.m_strDateFormat;
        return c;
    };
    s.confirmSetupDelete = [this] { return m_app.m_bConfirmSetupDelete != 0; };
    s.startTest = [this] { StartTest(); };
    s.frameCommand = [this](UINT id) { return GetCommand(id); };
    s.updateCommands = [this] { UpdateIdleState(); };
    s.getPrinter = [this] { return &m_app.GetPrinter(); };
    // Records the pane a print preview was for, which the Ctrl+P command goes by.
    s.setPrintPane = [this](int nPane) { m_nPrintPane = nPane; };
    s.getStationId = [this] { return m_app.m_strStationID; };
    s.getInstrumentSerial = [this] { return m_Station.GetSerialNumberText(); };
    return s;
}

// Sends a command to whichever pane is active when it is triggered. Handler and rule share one
// test, so the look of the menu item and the effect of the key cannot differ.
void CMainFrame::InstallPaneCommands()
{
    for (UINT id : {static_cast<UINT>(ID_BOARD_DELETE)})
    {
        auto enabled = [this, id]
        {
            bool bEnabled = false;
            // Two answers are needed: the return value says whether the pane knows the command,
            // bEnabled whether it can be carried out now. A pane that does not know it leaves the
            // command disabled.
            return m_pActivePane && m_pActivePane->OnUpdateCommand(id, bEnabled) && bEnabled;
        };
        SetCommandHandler(
            id,
            [this, id, enabled]
            {
                // A key pressed while the rule says disabled does nothing.
                if (enabled())
                    m_pActivePane->OnCommand(id);
            },
            [enabled](QAction& a) { a.setEnabled(enabled()); });
    }
}

// Returns the action of a command and creates it at the first request. Later calls get the same
// action back and their key is ignored, so the call that brings the shortcuts must be the first.
// The frame owns the action as its parent.
QAction* CMainFrame::MakeCommand(UINT id, const QString& key)
{
    auto it = m_Commands.find(id);
    if (it != m_Commands.end())
        return it->second.action;
    // A resource string may go on after a newline; only the first part is the menu text. Without a
    // newline, find gives npos and substr keeps the whole string.
    auto* action = new QAction(ToQt(LoadStr(id).substr(0, LoadStr(id).find('\n'))), this);
    action->setData(id);
    // Stays grey until SetCommandHandler supplies something to run.
    action->setEnabled(false);
    // The prompt shows in the message pane while the pointer rests on the menu item or button
    // (the pane's idle text comes back after); a command without one shows its menu text.
    std::string prompt, toolTip;
    CCommandPrompts::Texts(id, prompt, toolTip);
    // Makes a plain prompt of the menu text: "&Open...\tCtrl+O" becomes "Open".
    if (prompt.empty())
        prompt = toolTip = FromQt(ToQt(CutAtTab(LoadStr(id).substr(0, LoadStr(id).find('\n')))).remove("...").remove('&'));
    action->setStatusTip(ToQt(prompt));
    action->setToolTip(ToQt(toolTip));
    if (!key.isEmpty())
    {
        // "Ctrl+X;Shift+Del" becomes two sequences that both trigger the action; Qt shows the
        // first one in the menu.
        QList<QKeySequence> keys;
        for (const QString& k : key.split(';'))
            keys << QKeySequence(k);
        action->setShortcuts(keys);
    }
    connect(action, &QAction::triggered, this,
            [this, id]
            {
                // Looked up by id at each trigger, because the handler is attached after this
                // connection is made and may be replaced later.
                auto c = m_Commands.find(id);
                if (c == m_Commands.end() || !c->second.handler)
                    return;
                // A key or button pressed while the rule says disabled does nothing.
                if (c->second.update)
                    c->second.update(*c->second.action);
                if (!c->second.action->isEnabled())
                    return;
                c->second.handler();
                // Shows the effect of the command at once and not only at the next idle update.
                UpdateIdleState();
            });
    // Adding the action to the window itself lets its shortcut work even when it sits in no menu
    // or toolbar, as with Ctrl+P.
    addAction(action);
    m_Commands[id] = SCommand{action, {}, {}};
    return action;
}

void CMainFrame::BuildMenus()
{
    // A std::function, because the lambda calls itself for submenus. It captures by reference,
    // which holds since it is used only within this method.
    std::function<void(QMenu*, const std::vector<MenuEntry>&)> fill =
        [&](QMenu* menu, const std::vector<MenuEntry>& items)
    {
        for (const MenuEntry& e : items)
        {
            // Tested before the id, because a submenu also has id 0 and would otherwise be taken
            // for a separator.
            if (e.submenu)
            {
                QMenu* sub = menu->addMenu(ToQt(LoadStr(e.submenu)));
                connect(sub, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
                fill(sub, e.items);
            }
            else if (e.id == 0)
                menu->addSeparator();
            else
                menu->addAction(MakeCommand(e.id, e.key ? QString(e.key) : QString()));
        }
    };
    for (const MenuEntry& top : MainMenu())
    {
        QMenu* menu = menuBar()->addMenu(ToQt(LoadStr(top.submenu)));
        // The rules run as a menu opens, so it never shows a stale state.
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
        fill(menu, top.items);
    }
    // Ctrl+P prints the pane of the last print preview; it has no menu item of its own.
    MakeCommand(ID_FILE_PRINT_ACTIVE, "Ctrl+P");
}

void CMainFrame::BuildToolBar()
{
    m_wndToolBar = addToolBar(ToQt(LoadStr(IDS_TOOLBAR_392)));
    m_wndToolBar->setObjectName("Toolbar");
    m_wndToolBar->setWindowTitle(ToQt(LoadStr(IDS_TOOLBAR_392)));
    m_wndToolBar->setIconSize(QSize(CAppBitmaps::kButtonSize, CAppBitmaps::kButtonSize));
    m_wndToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The pictures' background becomes the colour of the buttons.
    const QColor face = palette().color(QPalette::Button);
    const COLORREF to =
        RGB(static_cast<unsigned>(face.red()), static_cast<unsigned>(face.green()), static_cast<unsigned>(face.blue()));
    const int w = CAppBitmaps::kButtonSize;
    m_ImageListNormal.Create(CAppBitmaps::kToolbarNormal, w, TRUE, CAppBitmaps::kToolbarBackground, to);
    m_ImageListDisabled.Create(CAppBitmaps::kToolbarDisabled, w, TRUE, CAppBitmaps::kToolbarBackground, to);
    m_ImageListHot.Create(CAppBitmaps::kToolbarHot, w, TRUE, CAppBitmaps::kToolbarBackground, to);
    // Counts pictures, not table entries. The separator has no picture, so the button after it,
    // entry 13 of the table, uses picture 12.
    int image = 0;
    for (UINT id : kToolbar)
    {
        if (id == 0)
        {
            m_wndToolBar->addSeparator();
            continue;
        }
        // These commands are all in the menu as well, so this returns the existing action: button
        // and menu item share icon, enabled state and handler.
        QAction* action = MakeCommand(id);
        QIcon icon;
        icon.addPixmap(QPixmap::fromImage(m_ImageListNormal.GetImage(image)), QIcon::Normal);
        icon.addPixmap(QPixmap::fromImage(m_ImageListDisabled.GetImage(image)), QIcon::Disabled);
        icon.addPixmap(QPixmap::fromImage(m_ImageListHot.GetImage(image)), QIcon::Active);
        action->setIcon(icon);
        ++image;
        m_wndToolBar->addAction(action);
    }
}

void CMainFrame::BuildStatusBar()
{
    m_pMessagePane = new QLabel(this);
    statusBar()->addWidget(m_pMessagePane, 1);
    // While a status tip shows, the idle text makes way for it; when the tip goes, the signal
    // brings an empty text and the pane returns.
    connect(statusBar(), &QStatusBar::messageChanged, this,
            [this](const QString& text) { m_pMessagePane->setVisible(text.isEmpty()); });
    m_pMessagePane->setText(ToQt(LoadStr(IDS_READY)));
    // Each indicator's string is a run of digits as wide as the pane.
    for (UINT id : {146u, 147u, 148u, 354u, 554u})
    {
        auto* pane = new QLabel(this);
        pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Measured in the pane's own font plus 8 pixels, so the minimum width follows the font in
        // use.
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(ToQt(LoadStr(id))) + 8);
        statusBar()->addPermanentWidget(pane);
        m_StatusPanes[id] = pane;
    }
}

QLabel* CMainFrame::StatusPane(UINT id) const
{
    // Null for an id without a pane, which is why UpdateIdleState tests each pane before it
    // writes.
    auto it = m_StatusPanes.find(id);
    return it == m_StatusPanes.end() ? nullptr : it->second;
}

QAction* CMainFrame::GetCommand(UINT id) const
{
    // Only looks up and creates nothing, so the result is null for a command nobody has made yet.
    auto it = m_Commands.find(id);
    return it == m_Commands.end() ? nullptr : it->second.action;
}

// Attaches what a command does and, if given, the rule that enables or ticks it. A second call for
// the same id replaces both. The rule does not run here but at the next update or trigger; without
// a rule the command stays enabled as long as it has a handler.
void CMainFrame::SetCommandHandler(UINT id, std::function<void()> handler, std::function<void(QAction&)> update)
{
    // Makes sure the entry exists with an action; the lookup below would otherwise create one
    // whose action pointer cannot be used.
    MakeCommand(id);
    SCommand& c = m_Commands[id];
    c.handler = std::move(handler);
    c.update = std::move(update);
    c.action->setEnabled(static_cast<bool>(c.handler));
}

// Attaches the handlers of the commands that need no particular pane. The menus and the toolbar
// must already stand, and the Delete command follows in InstallPaneCommands.
void CMainFrame::InstallFrameCommands()
{
    InstallTestLoopCommands();
    CFileCommands::Install(*this, m_app, m_doc);
    CDatalogCommands::Install(*this, m_app, m_doc);
    CUtilitiesCommands::Install(*this, m_app, m_doc);
    CHelpCommands::Install(*this, m_app);
    SetCommandHandler(ID_BOARD_DETAILS, [this] { CBoardCommands::EditBoardDetails(m_doc, FALSE, this); });
    SetCommandHandler(ID_BOARD_EDIT_GROUPS, [this] { CBoardCommands::EditGroups(m_doc, this); });
    InstallBoardTestCommands(*this, m_app, m_doc);
    CWaveformCommands::Install(*this, m_app, m_doc);
    SetCommandHandler(
        ID_VIEW_TOOLBAR, [this] { m_wndToolBar->setVisible(!m_wndToolBar->isVisible()); },
        [this](QAction& a)
        {
            a.setCheckable(true);
            // isHidden speaks of the toolbar alone, while isVisible is also false when the whole
            // window is not shown; the tick thus stays right before the window appears. Qt flips
            // the tick itself on a click, and the update after the handler sets it back to the
            // real state.
            a.setChecked(!m_wndToolBar->isHidden());
        });
    SetCommandHandler(
        ID_VIEW_STATUS_BAR, [this] { statusBar()->setVisible(!statusBar()->isVisible()); },
        [this](QAction& a)
        {
            a.setCheckable(true);
            a.setChecked(!statusBar()->isHidden());
        });
}

void CMainFrame::OnFileOpenXmlFile()
{
    CFileCommands::OpenXmlFile(m_app, m_doc);
    // The title follows at once and need not wait for the next idle update.
    UpdateTitle();
}

// --- status bar ---------------------------------------------------------------------------

std::string CMainFrame::FormatTestStepPane(int nTests, int nCurrent, int nSelected)
{
    // The cases are tried in order: an empty list comes before the end-of-list mark -1, and that
    // mark before a multiple selection, so at the end of the list the number of selected tests is
    // not shown.
    if (nTests == 0)
        return LoadStr(IDS_NO_TESTS_IN_LIST);
    if (nCurrent == -1)
        return LoadStr(IDS_END_OF_TEST_LIST);
    if (nSelected > 1)
        return zant::Format(LoadStr(IDS_TESTS_SELECTED).c_str(), nSelected);
    // nCurrent counts from 0 and the operator from 1: index 2 in a list of 5 shows as step 3 of 5.
    return zant::Format(LoadStr(IDS_TEST_STEP_OF).c_str(), nCurrent + 1, nTests);
}

std::string CMainFrame::FormatLoggedPane(int nLines, int nSelected)
{
    std::string text = zant::Format(LoadStr(IDS_LOGGED_ITEM_S).c_str(), nLines);
    // One selected line is not worth a note; with 3 selected, " [ 3 ]" follows the count of logged
    // lines.
    if (nSelected > 1)
        text += zant::Format(" [ %i ]", nSelected);
    return text;
}

std::string CMainFrame::FormatLoggingPane(bool bAutolog)
{
    return bAutolog ? LoadStr(IDS_LOGGING) : std::string();
}

std::string CMainFrame::FormatInstrumentPane(const SInstrumentPaneState& s)
{
    // Parts that do not apply stay empty, but the spaces between them are still written.
    std::string a, b, c, d;
    if (s.bPresent)
    {
        a = s.strModel;
        b = zant::Format(LoadStr(IDS_SN_606).c_str(), s.strSerial.c_str());
        // The remaining time is split into minutes and seconds: 754 seconds give 12 and 34. At 0
        // the part is left out.
        if (s.nWarmUpSeconds > 0)
            c = zant::Format(LoadStr(IDS_CAL_VALID_IN).c_str(), (s.nWarmUpSeconds / 60) % 60, s.nWarmUpSeconds % 60);
    }
    else
        a = CZantHardwareStatus::GetStatusText(0);
    if (s.bRemote)
        d = zant::Format(LoadStr(IDS_TCPIP).c_str(), s.strSocketState.c_str());
    std::string text = a + " " + b + "  " + c + "     " + d + std::string(16, ' ');
    if (s.bUnattended)
        text += "  " + LoadStr(IDS_UNATTENDED_TESTING);
    return text;
}

std::string CMainFrame::FormatVersionPane()
{
    return "V" + CFileVersionInfo().GetProductVersion();
}

std::string CMainFrame::FormatDouble(double value)
{
    return zant::Format("%1.2f", value);
}

// Brings the status panes, the title and the command states in line with the current data. It runs
// from a timer, after each handled command and when a pane asks for it, so it must stay cheap and
// must not rely on what triggered it.
void CMainFrame::UpdateIdleState()
{
    if (QLabel* p = StatusPane(146))
        p->setText(ToQt(FormatTestStepPane(m_doc.GetTestCount(), m_doc.m_nCurrentTest, m_doc.GetSelectedTestCount())));
    if (QLabel* p = StatusPane(147))
        p->setText(
            ToQt(FormatLoggedPane(static_cast<int>(m_doc.m_DatalogLines.size()), m_doc.GetSelectedDatalogLineCount())));
    if (QLabel* p = StatusPane(148))
    {
        p->setText(ToQt(FormatLoggingPane(m_doc.m_bAutolog != 0)));
        p->setEnabled(m_doc.m_bAutolog != 0);
    }
    if (QLabel* p = StatusPane(354))
    {
        SInstrumentPaneState s;
        s.bPresent = m_app.IsInstrumentPresent();
        // Forgets that the serial number was read once the instrument is gone, so that the next
        // one connected is asked again and does not show the old number.
        if (!s.bPresent)
            m_bStatusSerialAsked = false;
        if (s.bPresent)
        {
            CZantUSB* usb = m_app.GetInstrument();
            s.strModel = usb->GetModelName();
            // Asked once per connection and then kept in m_strStatusSerial, so the repeated
            // refresh does not ask the instrument for it each time.
            if (!m_bStatusSerialAsked)
            {
                usb->GetSerialNumberText(m_strStatusSerial, FALSE);
                m_bStatusSerialAsked = true;
            }
            s.strSerial = m_strStatusSerial;
            s.nWarmUpSeconds = static_cast<int>(usb->GetWarmUpRemaining());
        }
        s.bRemote = m_Station.Control().IsOn();
        s.strSocketState = m_Station.Control().GetSocketStateText();
        s.bUnattended = m_TestLoop.m_bUnattended != 0;
        p->setText(ToQt(FormatInstrumentPane(s)));
    }
    if (QLabel* p = StatusPane(554))
        p->setText(ToQt(FormatVersionPane()));
    UpdateTitle();
    UpdateCommandStates();
}

void CMainFrame::UpdateCommandStates()
{
    // Commands without a rule are passed over and keep the state SetCommandHandler gave them. The
    // rules run inside the loop over the map, so none may create a command.
    for (auto& [id, c] : m_Commands)
        if (c.update)
            c.update(*c.action);
}

// --- timers and pending actions -----------------------------------------------------------

void CMainFrame::StartTCPIP()
{
    // The timer runs only when the station reports success; otherwise there is no link for which
    // to request commands.
    if (m_Station.StartTCPIP())
        m_timerRemote.start(kRemotePeriodMs);
}

void CMainFrame::StopTCPIP()
{
    // Stopped before the link closes, so that no tick asks for a remote command in between.
    m_timerRemote.stop();
    m_Station.StopTCPIP();
}

void CMainFrame::InstallTestLoopCommands()
{
    SetCommandHandler(
        ID_BOARD_TEST, [this] { m_TestLoop.OnBoardTest(); },
        [this](QAction& a) { a.setEnabled(m_doc.GetCurrentTest() != nullptr && !m_TestLoop.m_bTestBusy); });
    // Always enabled, never ticked: the status bar says when unattended testing runs.
    SetCommandHandler(ID_BOARD_UNATTENDED_TEST, [this] { m_TestLoop.OnUnattendedTest(); });
}

void CMainFrame::ProbeVerification()
{
    CProcedureCommands::ProbeVerification(
        m_app.GetInstrument(), [this](int nLevel) { return m_app.CheckAccessLevel(nLevel); }, m_doc,
        m_app.GetImageList(), this, nullptr,
        [this]
        {
            // The due flag is cleared after the reload, so it ends up FALSE whatever the reload
            // does to it.
            m_app.LoadProbeLogSettings();
            m_app.m_bProbeVerifyDue = FALSE;
        });
}

// Carries out one pending action. The code is noted in m_nLastPendingRun even when the switch has
// no case for it.
void CMainFrame::RunPendingAction(int code)
{
    m_nLastPendingRun = code;
    switch (code)
    {
    case PendingAdvance:
    case PendingAdvanceAndRun:
        // The pending slot is not cleared here, unlike below; the test loop gets the code and can
        // set the slot through its own callback.
        m_TestLoop.AdvanceToNextTest(code);
        break;
    case PendingRunTest:
        // Cleared before the test and not after it: the test may set a follow-up action such as an
        // advance, and clearing later would wipe that out.
        m_app.SetPendingAction(PendingNone);
        m_TestLoop.RunTestAndProcess();
        break;
    case PendingRemoteCommand:
        // Cleared first for the same reason, since the command carried out may itself ask for a
        // new action.
        m_app.SetPendingAction(PendingNone);
        m_Station.Control().DispatchRemoteCommand();
        break;
    default:
        break;
    }
}

void CMainFrame::OnTimer(int nTimer)
{
    switch (nTimer)
    {
    case kPingTimer:
        if (CZantUSB* usb = m_app.GetInstrument())
            usb->Ping();
        // Counts down one step per ping tick, in mode 2 only, and stops at 0 so that it never goes
        // negative.
        if (m_app.m_nProbeLogMode == 2 && m_app.m_nProbeLogSecondsLeft > 0)
            --m_app.m_nProbeLogSecondsLeft;
        break;
    case kUnattendedTimer:
        m_TestLoop.OnUnattendedTick();
        break;
    case kRemoteTimer:
        // Not while a dialog or message box is open: the request would hold the one pending
        // slot through it and push aside what the dialog's command asks for afterwards.
        if (QApplication::activeModalWidget() == nullptr)
            m_app.RequestPendingAction(PendingRemoteCommand);
        break;
    default:
        break;
    }
}

void CMainFrame::BringToFront()
{
    if (isMinimized())
        showNormal();
    // An open modal dialog blocks input to the frame, so the dialog is brought forward in its
    // place.
    QWidget* popup = QApplication::activeModalWidget();
    QWidget* target = popup ? popup : this;
    target->raise();
    target->activateWindow();
}

void CMainFrame::OnLogoff()
{
    m_app.OnLogoff();
}

// --- title, closing, dropped files --------------------------------------------------------

void CMainFrame::UpdateTitle()
{
    // A document without a title shows the word for untitled, so the part before the dash is not
    // left blank.
    const std::string title = m_doc.GetTitle().empty() ? LoadStr(IDS_UNTITLED) : m_doc.GetTitle();
    setWindowTitle(ToQt(title + " - " + LoadStr(IDS_ORVIN_VIDOZ9I)));
}

void CMainFrame::SaveSplitterPercents()
{
    // A splitter that was never created is skipped, so the share stored by an earlier run is kept.
    // The names match those OnCreateClient reads.
    if (m_wndSplitterOuter)
        CAppSettings::SetDWORD("VerticalSplitPercent", static_cast<DWORD>(m_wndSplitterOuter->GetPanePercent(0, 0)));
    if (m_wndSplitterInner)
        CAppSettings::SetDWORD("HorizontalSplitPercent", static_cast<DWORD>(m_wndSplitterInner->GetPanePercent(0, 0)));
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // The document decides first; only a close it agreed to stops the remote-control link.
    if (!m_doc.SaveModified())
    {
        // Ignoring the event keeps the window open, with the link and the timers still running.
        event->ignore();
        return;
    }
    StopTCPIP();
    // Stopped as well, so that no unattended tick starts work once the window has closed.
    m_timerUnattended.stop();
    CSplashWnd::HideSplashScreen();
    event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // Only tells the system that a drop is possible; whether the item is a local file is decided
    // in dropEvent.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first item counts: with three files dropped, the other two are ignored, and a web
    // link in first place ends the drop without effect.
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    event->acceptProposedAction();
    m_app.OpenDocumentFile(FromQtPath(urls.first().toLocalFile()));
}

CAppPrinter& CMainFrame::GetPrinter()
{
    return m_app.GetPrinter();
}
