#include "app/MainFrame.h"

#include "app/AppSettings.h"
#include "app/QtText.h"
#include "app/SplashWnd.h"
#include "app/WaveformPaneFactory.h"
#include "app/Zant32App.h"
#include "app/ZantSplitterWnd.h"
#include "app/document/Zant32Doc.h"
#include "app/views/AppBitmaps.h"
#include "app/views/DatalogView.h"
#include "app/views/WaveformView.h"
#include "app/views/Zant32View.h"
#include "foundation/FileVersionInfo.h"
#include "foundation/Numbers.h"
#include "foundation/StringTable.h"
#include "instrument/ZantHardwareStatus.h"
#include "instrument/ZantUSB.h"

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
    const char* key;
    const char* submenu;
    std::vector<MenuEntry> items;
};

MenuEntry Cmd(UINT id, const char* key = nullptr)
{
    return {id, key, nullptr, {}};
}
MenuEntry Sep()
{
    return {0, nullptr, nullptr, {}};
}
MenuEntry Sub(const char* title, std::vector<MenuEntry> items)
{
    return {0, nullptr, title, std::move(items)};
}

// Menu resource 128.
const std::vector<MenuEntry>& MainMenu()
{
    static const std::vector<MenuEntry> menu = {
        Sub("&File", {Cmd(57600, "Ctrl+N"), Cmd(57601, "Ctrl+O"), Cmd(32979), Cmd(32978), Cmd(57603, "Ctrl+S"),
                      Cmd(57604), Sep(), Cmd(32973), Cmd(32971), Sep(), Cmd(32858), Cmd(57609), Cmd(57606), Cmd(32981),
                      Sep(), Cmd(57616), Sep(), Cmd(57665)}),
        Sub("&Board", {Cmd(32883),
                       Cmd(32885),
                       Cmd(32916),
                       Sep(),
                       Cmd(32779, "F4"),
                       Cmd(32786, "Ins"),
                       Cmd(32907),
                       Cmd(32787, "Del"),
                       Sep(),
                       Cmd(32903),
                       Cmd(32936),
                       Cmd(32925),
                       Cmd(32935),
                       Sep(),
                       Cmd(32912),
                       Sep(),
                       Cmd(57635, "Ctrl+X;Shift+Del"),
                       Cmd(57634, "Ctrl+C;Ctrl+Ins"),
                       Cmd(57637, "Ctrl+V;Shift+Ins"),
                       Sep(),
                       Cmd(32831, "Return;Enter;F5"),
                       Cmd(32957)}),
        Sub("&Datalog", {Cmd(32842), Sub("Auto Advance", {Cmd(32839), Cmd(32840), Cmd(32841)}), Cmd(32843), Cmd(32863),
                         Sub("Sort Datalog", {Cmd(32940), Cmd(32941)}), Sep(), Cmd(32865), Cmd(32922), Cmd(32969)}),
        Sub("&Waveform", {Cmd(32884), Cmd(32854), Cmd(32853), Cmd(32904),
                          Sub("Overlay", {Cmd(32780), Cmd(32781), Cmd(32782), Cmd(32783), Cmd(32784), Cmd(32785),
                                          Cmd(32947), Sep(), Cmd(32946)}),
                          Cmd(32913), Sep(), Cmd(32852), Cmd(32966),
                          Sub("Attach V-Cursor To",
                              {Cmd(32917), Cmd(32918), Cmd(32919), Cmd(32920), Cmd(32921), Cmd(32968), Cmd(32975)})}),
        Sub("&View", {Cmd(32834), Cmd(32982), Cmd(32983), Cmd(32836), Cmd(32837), Sep(), Cmd(32847), Cmd(32849), Sep(),
                      Cmd(59392), Cmd(59393)}),
        Sub("&Utilities", {Cmd(32775), Cmd(32937), Sep(), Cmd(32950), Cmd(32963), Cmd(32964), Cmd(32977)}),
        Sub("&Help", {Cmd(57667, "F1"), Cmd(32860), Cmd(32932), Sep(), Cmd(57664)}),
    };
    return menu;
}

// Toolbar resource 128 (0: separator).
constexpr UINT kToolbar[] = {57600, 57601, 32979, 57603, 32779, 32907, 32831,
                             32858, 32865, 32884, 32969, 32977, 0,     32860};

std::string CutAtTab(const std::string& text)
{
    const std::size_t tab = text.find('\t');
    return tab == std::string::npos ? text : text.substr(0, tab);
}

} // namespace

CMainFrame::CMainFrame(CZant32App& app, CZant32Doc& doc) : m_app(app), m_doc(doc)
{
    CAppBitmaps::Register();
    setObjectName(kWindowClass);
    m_nAutoAdvance = static_cast<int>(CAppSettings::GetDWORD("AutoAdvance", 0));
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
    CAppSettings::SetDWORD("AutoAdvance", static_cast<DWORD>(m_nAutoAdvance));
    for (auto* view : {static_cast<CZantView*>(m_pTestListView), static_cast<CZantView*>(m_pWaveformView),
                       static_cast<CZantView*>(m_pDatalogView)})
        if (view)
            view->SetDocument(nullptr);
}

// --- creation -----------------------------------------------------------------------------

bool CMainFrame::OnCreate()
{
    const std::string model = CAppSettings::GetString("AttachedHardwareModel", CZantHardwareStatus::GetModelName(7));
    CSplashWnd::ShowSplashScreen(
        model == CZantHardwareStatus::GetModelName(7) ? CSplashWnd::kStandardBitmap : CSplashWnd::kVu2Bitmap, this);
    BuildMenus();
    BuildToolBar();
    BuildStatusBar();
    InstallFrameCommands();
    setAcceptDrops(true);
    m_timerPing.start();
    m_timerIdleUpdate.start();
    return true;
}

bool CMainFrame::OnCreateClient()
{
    m_wndSplitterOuter = new CZantSplitterWnd(this);
    m_wndSplitterOuter->SetRowSplit(true);
    m_wndSplitterOuter->SetExtentWindow(this);
    m_wndSplitterOuter->m_nMaxPercent[0] = 85;
    m_wndSplitterOuter->m_nMinPercent[0] = 10;
    m_wndSplitterOuter->m_nPercent[0] = static_cast<int>(CAppSettings::GetDWORD("VerticalSplitPercent", 65));

    m_wndSplitterInner = new CZantSplitterWnd(m_wndSplitterOuter);
    m_wndSplitterInner->SetRowSplit(false);
    m_wndSplitterInner->SetExtentWindow(m_wndSplitterOuter);
    m_wndSplitterInner->m_nMaxPercent[0] = 70;
    m_wndSplitterInner->m_nMinPercent[0] = 20;
    m_wndSplitterInner->m_nPercent[0] = static_cast<int>(CAppSettings::GetDWORD("HorizontalSplitPercent", 20));
    m_wndSplitterInner->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

    m_pDatalogView = new CDatalogView(m_wndSplitterOuter);
    m_pTestListView = new CZant32View(m_wndSplitterInner);
    m_pWaveformView = new CWaveformView(m_wndSplitterInner, CWaveformPaneFactory::MakeServices(m_app, *this));
    m_wndSplitterInner->addWidget(m_pTestListView);
    m_wndSplitterInner->addWidget(m_pWaveformView);
    m_wndSplitterOuter->addWidget(m_wndSplitterInner);
    m_wndSplitterOuter->addWidget(m_pDatalogView);
    setCentralWidget(m_wndSplitterOuter);

    // Each pane is registered with the document and hears its hints from now on.
    m_pTestListView->SetDocument(&m_doc);
    m_pDatalogView->SetDocument(&m_doc);
    m_pWaveformView->SetDocument(&m_doc);
    return true;
}

QAction* CMainFrame::MakeCommand(UINT id, const QString& key)
{
    auto it = m_Commands.find(id);
    if (it != m_Commands.end())
        return it->second.action;
    auto* action = new QAction(ToQt(LoadStr(id)), this);
    action->setData(id);
    action->setEnabled(false);
    action->setToolTip(ToQt(CutAtTab(LoadStr(id))).remove("..."));
    if (!key.isEmpty())
    {
        QList<QKeySequence> keys;
        for (const QString& k : key.split(';'))
            keys << QKeySequence(k);
        action->setShortcuts(keys);
    }
    connect(action, &QAction::triggered, this,
            [this, id]
            {
                auto c = m_Commands.find(id);
                if (c != m_Commands.end() && c->second.handler)
                    c->second.handler();
                UpdateIdleState();
            });
    addAction(action);
    m_Commands[id] = SCommand{action, {}, {}};
    return action;
}

void CMainFrame::BuildMenus()
{
    std::function<void(QMenu*, const std::vector<MenuEntry>&)> fill =
        [&](QMenu* menu, const std::vector<MenuEntry>& items)
    {
        for (const MenuEntry& e : items)
        {
            if (e.submenu)
                fill(menu->addMenu(e.submenu), e.items);
            else if (e.id == 0)
                menu->addSeparator();
            else
                menu->addAction(MakeCommand(e.id, e.key ? QString(e.key) : QString()));
        }
    };
    for (const MenuEntry& top : MainMenu())
        fill(menuBar()->addMenu(top.submenu), top.items);
    // Ctrl+P prints the pane of the last print preview; it has no menu item of its own.
    MakeCommand(57607, "Ctrl+P");
}

void CMainFrame::BuildToolBar()
{
    m_wndToolBar = addToolBar(ToQt(LoadStr(392)));
    m_wndToolBar->setObjectName("Toolbar");
    m_wndToolBar->setWindowTitle(ToQt(LoadStr(392)));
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
    int image = 0;
    for (UINT id : kToolbar)
    {
        if (id == 0)
        {
            m_wndToolBar->addSeparator();
            continue;
        }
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
    connect(statusBar(), &QStatusBar::messageChanged, this,
            [this](const QString& text) { m_pMessagePane->setVisible(text.isEmpty()); });
    m_pMessagePane->setText("Ready");
    // Each indicator's string is a run of digits as wide as the pane.
    for (UINT id : {146u, 147u, 148u, 354u, 554u})
    {
        auto* pane = new QLabel(this);
        pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(ToQt(LoadStr(id))) + 8);
        statusBar()->addPermanentWidget(pane);
        m_StatusPanes[id] = pane;
    }
}

QLabel* CMainFrame::StatusPane(UINT id) const
{
    auto it = m_StatusPanes.find(id);
    return it == m_StatusPanes.end() ? nullptr : it->second;
}

QAction* CMainFrame::GetCommand(UINT id) const
{
    auto it = m_Commands.find(id);
    return it == m_Commands.end() ? nullptr : it->second.action;
}

void CMainFrame::SetCommandHandler(UINT id, std::function<void()> handler, std::function<void(QAction&)> update)
{
    MakeCommand(id);
    SCommand& c = m_Commands[id];
    c.handler = std::move(handler);
    c.update = std::move(update);
    c.action->setEnabled(static_cast<bool>(c.handler));
}

void CMainFrame::InstallFrameCommands()
{
    InstallTestLoopCommands();
    SetCommandHandler(57600, [this] { m_app.OnFileNew(); });
    SetCommandHandler(57601, [this] { m_app.OnFileOpen(); });
    SetCommandHandler(57665, [this] { close(); });
    SetCommandHandler(57664, [this] { m_app.OnAppAbout(); });
    SetCommandHandler(32860, [this] { m_app.OnVisitWebsite(); });
    SetCommandHandler(32932, [this] { m_app.OnCheckForUpdates(); });
    SetCommandHandler(
        32937, [this] { OnLogoff(); }, [](QAction& a) { a.setEnabled(CZant32App::IsAnyPasswordSet()); });
    SetCommandHandler(
        32842, [this] { m_doc.m_bAutolog = m_doc.m_bAutolog ? FALSE : TRUE; },
        [this](QAction& a)
        {
            a.setCheckable(true);
            a.setChecked(m_doc.m_bAutolog != 0);
        });
    for (int mode = 0; mode < 3; ++mode)
        SetCommandHandler(
            static_cast<UINT>(32839 + mode), [this, mode] { m_nAutoAdvance = mode; },
            [this, mode](QAction& a)
            {
                a.setCheckable(true);
                a.setChecked(m_nAutoAdvance == mode);
            });
    SetCommandHandler(32865, [this] { m_app.RunReportGenerator(m_doc.GetDatalogFilePath(TRUE).c_str()); });
    SetCommandHandler(32883, [this] { m_doc.EditBoardDetails(FALSE); });
    SetCommandHandler(32912, [this] { m_doc.EditGroups(); });
    SetCommandHandler(
        59392, [this] { m_wndToolBar->setVisible(!m_wndToolBar->isVisible()); },
        [this](QAction& a)
        {
            a.setCheckable(true);
            a.setChecked(!m_wndToolBar->isHidden());
        });
    SetCommandHandler(
        59393, [this] { statusBar()->setVisible(!statusBar()->isVisible()); },
        [this](QAction& a)
        {
            a.setCheckable(true);
            a.setChecked(!statusBar()->isHidden());
        });
}

// --- status bar ---------------------------------------------------------------------------

std::string CMainFrame::FormatTestStepPane(int nTests, int nCurrent, int nSelected)
{
    if (nTests == 0)
        return LoadStr(152);
    if (nCurrent == -1)
        return LoadStr(149);
    if (nSelected > 1)
        return zant::Format(LoadStr(151).c_str(), nSelected);
    return zant::Format(LoadStr(150).c_str(), nCurrent + 1, nTests);
}

std::string CMainFrame::FormatLoggedPane(int nLines, int nSelected)
{
    std::string text = zant::Format(LoadStr(230).c_str(), nLines);
    if (nSelected > 1)
        text += zant::Format(" [ %i ]", nSelected);
    return text;
}

std::string CMainFrame::FormatLoggingPane(bool bAutolog)
{
    return bAutolog ? LoadStr(183) : std::string();
}

std::string CMainFrame::FormatInstrumentPane(const SInstrumentPaneState& s)
{
    std::string a, b, c, d;
    if (s.bPresent)
    {
        a = s.strModel;
        b = zant::Format(LoadStr(606).c_str(), s.strSerial.c_str());
        if (s.nWarmUpSeconds > 0)
            c = zant::Format(LoadStr(556).c_str(), (s.nWarmUpSeconds / 60) % 60, s.nWarmUpSeconds % 60);
    }
    else
        a = CZantHardwareStatus::GetStatusText(0);
    if (s.bRemote)
        d = zant::Format(LoadStr(373).c_str(), s.strSocketState.c_str());
    std::string text = a + " " + b + "  " + c + "     " + d + std::string(16, ' ');
    if (s.bUnattended)
        text += "  " + LoadStr(372);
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
        if (s.bPresent)
        {
            CZantUSB* usb = m_app.GetInstrument();
            s.strModel = usb->GetModelName();
            usb->GetSerialNumberText(s.strSerial, FALSE);
            s.nWarmUpSeconds = static_cast<int>(usb->GetWarmUpRemaining());
        }
        s.bRemote = m_Remote.IsOn();
        s.strSocketState = m_Remote.GetSocketStateText();
        s.bUnattended = m_bUnattended != 0;
        p->setText(ToQt(FormatInstrumentPane(s)));
    }
    if (QLabel* p = StatusPane(554))
        p->setText(ToQt(FormatVersionPane()));
    UpdateTitle();
    for (auto& [id, c] : m_Commands)
        if (c.update)
            c.update(*c.action);
}

// --- timers and pending actions -----------------------------------------------------------

void CMainFrame::OnTimer(int nTimer)
{
    switch (nTimer)
    {
    case kPingTimer:
        if (CZantUSB* usb = m_app.GetInstrument())
            usb->Ping();
        if (m_app.m_nProbeLogMode == 2 && m_app.m_nProbeLogSecondsLeft > 0)
            --m_app.m_nProbeLogSecondsLeft;
        break;
    case kUnattendedTimer:
        if (!m_bTestBusy && m_app.RequestPendingAction(PendingRunTest))
            m_bTestBusy = TRUE;
        break;
    case kRemoteTimer:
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
    const std::string title = m_doc.GetTitle().empty() ? std::string("Untitled") : m_doc.GetTitle();
    setWindowTitle(ToQt(title + " - " + LoadStr(57344)));
}

void CMainFrame::SaveSplitterPercents()
{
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
        event->ignore();
        return;
    }
    StopTCPIP();
    m_timerUnattended.stop();
    CSplashWnd::HideSplashScreen();
    event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    event->acceptProposedAction();
    m_app.OpenDocumentFile(FromQt(urls.first().toLocalFile()));
}
