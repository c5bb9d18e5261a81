/*
 * Holds the stateless steps for a list pane's columns, colours, menus and printing. One settings
 * key stores the column ids in order and another stores a width for each id, so a column keeps its
 * width when its position changes. BuildColumns reads those widths and SaveWidths writes them
 * back, given the ids the header was built from. The callbacks in the services may be unset: each
 * use here tests first, then falls back to a default or leaves the step out.
 */
#include "app/views/ListPaneColumns.h"

#include "app/AppSettings.h"
#include "app/QtText.h"
#include "app/commands/CommandIds.h"
#include "app/document/Zant32Doc.h"
#include "app/printing/AppPrinter.h"
#include "app/printing/ExtendedPrintInformation.h"
#include "app/printing/PrintRoad.h"
#include "app/views/ColumnManipulator.h"
#include "foundation/FileVersionInfo.h"
#include "foundation/Numbers.h"
#include "foundation/Prompt.h"
#include "foundation/RegWrap.h"
#include "foundation/StringTable.h"
#include "foundation/controls/OrvinListCtrl.h"
#include "resources/StringIds.h"

#include <QAction>
#include <QDateTime>
#include <QLocale>
#include <QHeaderView>
#include <QMenu>

namespace
{

constexpr const char* kColumnElement = "Column";

QColor ToColour(COLORREF c)
{
    // A COLORREF keeps red in its lowest byte, the reverse of Qt's packed colours, so the channels
    // are taken apart: 0x000000FF gives red 255, green 0 and blue 0, where QColor would read the
    // same number as blue.
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace

void CListPaneColumns::SetUpList(COrvinListCtrl& list, const SPaneServices& services)
{
    // The font goes in first because the row height further down is measured from it.
    if (services.pFont)
        list.setFont(*services.pFont);
    list.setEditTriggers(QAbstractItemView::NoEditTriggers);
    list.setIconSize(QSize(16, 16));
    list.setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    list.horizontalHeader()->setSectionsClickable(false);
    list.horizontalHeader()->setSortIndicatorShown(false);
    list.horizontalHeader()->setStretchLastSection(false);
    list.horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are at least 18 pixels high, which leaves room for the 16-pixel icons. A font 12 pixels
    // high gives max(18, 16) = 18, and one of 17 gives 21.
    list.verticalHeader()->setDefaultSectionSize(std::max(18, list.fontMetrics().height() + 4));
    list.setFocusPolicy(Qt::StrongFocus);
}

void CListPaneColumns::ReadColumnIds(const char* subkey, std::vector<UINT>& ids, BOOL bDatalog)
{
    CRegWrap reg(CAppSettings::kSettingsKey, HKEY_CURRENT_USER);
    ids.clear();
    reg.ReadUIntArray(subkey, kColumnElement, ids);
    // An empty result counts as nothing stored, so the caller gets the default columns instead of
    // an empty list.
    if (ids.empty())
        CColumnManipulator::GetDefaultColumns(ids, bDatalog);
}

void CListPaneColumns::WriteColumnIds(const char* subkey, const std::vector<UINT>& ids)
{
    CRegWrap reg(CAppSettings::kSettingsKey, HKEY_CURRENT_USER);
    reg.WriteUIntArray(subkey, kColumnElement, ids);
}

void CListPaneColumns::BuildColumns(COrvinListCtrl& list, const std::vector<UINT>& ids, const char* widthsSubkey,
                                    int nMinWidth, const SPaneServices& services)
{
    const CColumnManipulator names(services.getCaptions ? services.getCaptions() : ColumnCaptions());
    QStringList titles;
    for (UINT id : ids)
        titles << ToQt(names.GetColumnName(static_cast<int>(id), TRUE));
    // The sections must exist before resizeSection can reach them, so the titles are set ahead of
    // the widths.
    list.ListModel().SetColumns(titles);
    CRegWrap reg(CAppSettings::SubKey(widthsSubkey).c_str(), HKEY_CURRENT_USER);
    const QFontMetrics metrics = list.horizontalHeader()->fontMetrics();
    for (int i = 0; i < static_cast<int>(ids.size()); ++i)
    {
        DWORD width = 0;
        reg.ReadDWORD(zant::Format("Column%u", ids[static_cast<std::size_t>(i)]).c_str(), &width, 0);
        // Just the low 16 bits count, so a stored 0x00010050 gives 80 and the result cannot be
        // negative.
        int w = static_cast<int>(width & 0xFFFF);
        // A missing value was read as 0 and takes the same path as one that is too narrow. With
        // nMinWidth 15 and a title 40 pixels wide, a stored 10 becomes 55, while a stored 15 is
        // kept.
        if (w < nMinWidth)
            w = metrics.horizontalAdvance(titles[i]) + nMinWidth;
        list.horizontalHeader()->resizeSection(i, w);
    }
}

void CListPaneColumns::SaveWidths(const COrvinListCtrl& list, const std::vector<UINT>& builtIds, const char* widthsSubkey,
                                  SavedWidths& lastSaved)
{
    // Sections and ids are paired by position, so the shorter of the two sets the limit and
    // neither is read past its end.
    const int shown = std::min(list.horizontalHeader()->count(), static_cast<int>(builtIds.size()));
    SavedWidths widths;
    for (int i = 0; i < shown; ++i)
        widths.emplace_back(builtIds[static_cast<std::size_t>(i)], list.horizontalHeader()->sectionSize(i));
    // Every write of the settings reaches the disk: an unchanged set is not written again.
    if (widths == lastSaved)
        return;
    CRegWrap settings(CAppSettings::kSettingsKey, HKEY_CURRENT_USER);
    // Deleting the key first drops the widths of columns that are no longer shown. A column
    // brought back after such a save starts from its title's width again.
    settings.DeleteKey(widthsSubkey);
    CRegWrap reg(CAppSettings::SubKey(widthsSubkey).c_str(), HKEY_CURRENT_USER);
    for (const auto& [id, width] : widths)
        reg.WriteDWORD(zant::Format("Column%u", id).c_str(), static_cast<DWORD>(width));
    // Set after the writes, so that the next call compares with what was stored. CListPane starts
    // with an empty set, so its first save with columns present is written even if the stored
    // widths are equal.
    lastSaved = std::move(widths);
}

void CListPaneColumns::ApplyColours(COrvinListCtrl& list, const SPaneServices& services, UINT nBackgroundId,
                                    UINT nTextId)
{
    if (!services.getColour)
        return;
    list.SetBkColor(services.getColour(nBackgroundId));
    const QColor text = ToColour(services.getColour(nTextId));
    list.ListModel().SetForeground(text);
    // The palette is copied, changed in one role and set back, which leaves its other colours as
    // they were.
    QPalette pal = list.palette();
    pal.setColor(QPalette::Text, text);
    list.setPalette(pal);
}

void CListPaneColumns::FillPrintSource(CListPrintout::SSource& s, const COrvinListCtrl& list,
                                       const std::vector<UINT>& columns, const CExtendedPrintInformation& options,
                                       const SPaneServices& services, const CZant32Doc* doc)
{
    // The list and the font are handed over as pointers, so both must outlive the use of the
    // source.
    s.pList = &list;
    s.columns = columns;
    s.bPrintAll = options.PrintAll;
    s.comment = options.Comment;
    s.pFont = services.pFont;
    s.pPrinter = services.getPrinter ? services.getPrinter() : nullptr;
    s.captions = services.getCaptions ? services.getCaptions() : ColumnCaptions();
    if (doc)
    {
        // These values are given by position, so their order must match what s.header expects. The
        // clock is read when the source is filled, not when a page is drawn. Without a document
        // the header is left as the caller passed it.
        s.header = {doc->m_strCustomer,
                    doc->m_strBoardType,
                    doc->m_strPartNumber,
                    doc->m_strRevisionNumber,
                    doc->FormatTimestamp(),
                    FromQt(QLocale().toString(QDateTime::currentDateTime(), QLocale::LongFormat)),
                    services.getStationId ? services.getStationId() : std::string(),
                    doc->GetPathName(),
                    doc->GetDatalogFilePath(TRUE)};
    }
    const std::string serial = services.getInstrumentSerial ? services.getInstrumentSerial() : std::string();
    // The layout comes from a string resource, so its placeholders must stay in step with the
    // three texts passed here, in number and order.
    s.versionLine = zant::Format(LoadStr(IDS_PRINT_VERSION_LINE).c_str(), LoadStr(IDS_ORVIN_VIDOZ9I).c_str(),
                                 CFileVersionInfo().GetProductVersion().c_str(), serial.c_str());
}

// --- context menus --------------------------------------------------------------------------

void CListPaneColumns::MenuBuilder::Frame(UINT id)
{
    // QMenu does not take ownership of an action added this way, so deleting the menu leaves the
    // main window's command alive, and its state shows in the menu as it stands.
    if (QAction* action = m_services.frameCommand ? m_services.frameCommand(id) : nullptr)
    {
        m_menu.addAction(action);
        return;
    }
    QAction* placeholder = m_menu.addAction(ToQt(LoadStr(id)));
    placeholder->setData(id);
    placeholder->setEnabled(false);
}

void CListPaneColumns::MenuBuilder::Pane(UINT id, std::function<void()> handler, bool bEnabled)
{
    QAction* action = m_menu.addAction(ToQt(LoadStr(id)));
    action->setData(id);
    // The handler is tested here and again below before it is moved into the connection; after the
    // move it could no longer be relied on.
    action->setEnabled(bEnabled && static_cast<bool>(handler));
    // With m_pane as the context object, Qt drops the connection when the pane is destroyed, so a
    // handler that captured the pane is not called after that.
    if (handler)
        QObject::connect(action, &QAction::triggered, &m_pane, std::move(handler));
}

void CListPaneColumns::MenuBuilder::AutoAdvance()
{
    QMenu* sub = m_menu.addMenu(ToQt(LoadStr(IDS_PANE_AUTO_ADVANCE)));
    // The inner builder only refers to the submenu, which m_menu owns, so it can go out of scope
    // once the items are in.
    MenuBuilder inner(*sub, m_pane, m_services);
    inner.Frame(ID_DATALOG_OFF);
    inner.Frame(ID_DATALOG_ON_PASS);
    inner.Frame(ID_DATALOG_AFTER_TEST);
}

void CListPaneColumns::MenuBuilder::Separator()
{
    m_menu.addSeparator();
}

void CListPaneColumns::PrintOrPreview(CListPrintout& printout, const SPaneServices& services, QWidget* pParent,
                                      bool bPreview)
{
    CAppPrinter* printer = services.getPrinter ? services.getPrinter() : nullptr;
    // Preview needs the printer too, so this test comes before the choice between the two roads.
    if (!printer)
    {
        CPrompt::Message(LoadStr(IDS_UNABLE_TO_OPEN_DEFAULT), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (bPreview)
        CPrintRoad::Preview(printout, *printer, pParent);
    else
        CPrintRoad::Print(printout, *printer);
}
