/*
 * Ties a report list to the pane that supplies its rows: the list model asks for cell text through
 * callbacks that end in GetRowText. Column ids go from the settings into m_arrColumns, and
 * RebuildColumns keeps a copy of those it built the header from, which is what width saving pairs
 * with. Selection changes made by the user reach OnSelectionChanged, while those made through
 * ShowSelection are held back by m_bShowingSelection. Printing builds a fresh printout from
 * MakePrintout for each request.
 */
#include "app/views/ListPane.h"

#include "app/QtText.h"
#include "app/commands/CommandIds.h"
#include "app/printing/ListPrintout.h"
#include "app/views/ColumnManipulator.h"
#include "foundation/controls/OrvinListCtrl.h"

#include <QMenu>

CListPane::CListPane(const SListPaneKind& kind, SPaneServices services, QWidget* parent)
    : CZantView(parent), m_Services(std::move(services)), m_Kind(kind)
{
    m_pList = new COrvinListCtrl(this);
    m_pList->setObjectName(QString::number(m_Kind.nListId));
    CListPaneColumns::SetUpList(*m_pList, m_Services);
    COrvinListModel& model = m_pList->ListModel();
    // Both sources end in a pure virtual, so the list must not be asked for a cell while this
    // constructor is still running.
    model.SetCellSource([this](int row, int column) { return ToQt(GetRowText(row, column)); });
    model.SetTextSource([this](int row, int column) { return GetRowText(row, column); });
    connect(m_pList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected)
            {
                if (!m_bShowingSelection)
                    OnSelectionChanged(selected, deselected);
            });
    m_pList->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in viewport coordinates; mapping it from the list itself
    // would shift the menu by the header's height.
    connect(m_pList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { OnContextMenu(m_pList->viewport()->mapToGlobal(pos)); });
}

CListPane::~CListPane()
{
    // The list is a child widget, destroyed later by the QWidget base, so its header can still be
    // read here.
    if (m_bInitialised)
        SaveColumnWidths();
}

void CListPane::paintEvent(QPaintEvent*)
{
    // The list covers the pane.
}

// --- columns and colours --------------------------------------------------------------------

void CListPane::ReadColumns()
{
    CListPaneColumns::ReadColumnIds(m_Kind.columnsSubkey, m_arrColumns, m_Kind.bDatalog);
}

void CListPane::RebuildColumns()
{
    // SelectColumns changes m_arrColumns before the header is rebuilt. Widths saved in between
    // must still go under the ids the sections stand for, hence the copy.
    m_arrBuiltColumns = m_arrColumns;
    CListPaneColumns::BuildColumns(*m_pList, m_arrBuiltColumns, m_Kind.widthsSubkey, kMinColumnWidth, m_Services);
}

void CListPane::SaveColumnWidths()
{
    CListPaneColumns::SaveWidths(*m_pList, m_arrBuiltColumns, m_Kind.widthsSubkey, m_SavedWidths);
}

void CListPane::ApplyColours()
{
    CListPaneColumns::ApplyColours(*m_pList, m_Services, m_Kind.nBackgroundId, m_Kind.nTextId);
}

void CListPane::SelectColumns()
{
    const ColumnCaptions captions = m_Services.getCaptions ? m_Services.getCaptions() : ColumnCaptions();
    CColumnManipulator(captions).RunColumnChooser(
        m_arrColumns, m_Kind.bDatalog ? CColumnManipulator::ModeDatalog : CColumnManipulator::ModeTestList, this);
    CListPaneColumns::WriteColumnIds(m_Kind.columnsSubkey, m_arrColumns);
    OnUpdate(nullptr, HintRebuild, nullptr);
}

// --- selection ------------------------------------------------------------------------------

int CListPane::ListColumnCount() const
{
    return m_pList->ListModel().columnCount();
}

QModelIndex CListPane::ListIndex(int row, int column) const
{
    return m_pList->ListModel().index(row, column);
}

void CListPane::ShowSelection(const QItemSelection& selection)
{
    // The selection model emits its signal inside select, so the flag has to cover just that call.
    m_bShowingSelection = true;
    m_pList->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    m_bShowingSelection = false;
}

// --- commands -------------------------------------------------------------------------------

bool CListPane::OnCommand(unsigned nId)
{
    if (nId == ID_BOARD_DELETE)
    {
        OnPaneDelete();
        return true;
    }
    if (nId == m_Kind.nSelectColumnsId)
    {
        SelectColumns();
        return true;
    }
    if (nId == ID_PANE_PROPERTIES)
    {
        OnProperties();
        return true;
    }
    return false;
}

bool CListPane::OnUpdateCommand(unsigned nId, bool& bEnabled) const
{
    // When the id is not served here, bEnabled keeps the caller's value and the result is false.
    if (nId == ID_BOARD_DELETE)
        bEnabled = OnUpdatePaneDelete();
    else if (nId == m_Kind.nSelectColumnsId || nId == ID_PANE_PROPERTIES)
        bEnabled = true;
    else
        return false;
    return true;
}

void CListPane::AddPrintAndColumnItems(CListPaneColumns::MenuBuilder& build)
{
    build.Pane(ID_PANE_PRINT, [this] { OnPanePrint(); });
    build.Pane(ID_PANE_PRINT_PREVIEW, [this] { OnPanePrintPreview(); });
    build.Frame(ID_FILE_PRINT_SETUP);
    build.Separator();
    build.Pane(m_Kind.nSelectColumnsId, [this] { SelectColumns(); });
    build.Pane(ID_PANE_PROPERTIES, [this] { OnProperties(); });
}

void CListPane::OnContextMenu(const QPoint& globalPos)
{
    // Items borrowed from the main window carry their own enabled and ticked state, so those rules
    // run before the menu is built.
    if (m_Services.updateCommands)
        m_Services.updateCommands();
    QMenu* menu = CreateContextMenu();
    // popup returns while the menu is still open, so the menu has to delete itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

void CListPane::OnPanePrint()
{
    m_PrintInfo.Reset();
    PrintDirect();
}

void CListPane::OnPanePrintPreview()
{
    m_PrintInfo.Reset();
    // The preview's own print, and Ctrl+P, print this pane.
    if (m_Services.setPrintPane)
        m_Services.setPrintPane(m_Kind.nPrintPane);
    // The printout is a temporary that lives until this call returns; nothing may keep a reference
    // to it afterwards.
    CListPaneColumns::PrintOrPreview(*MakePrintout(), m_Services, this, true);
}

void CListPane::PrintDirect()
{
    CListPaneColumns::PrintOrPreview(*MakePrintout(), m_Services, this, false);
}
