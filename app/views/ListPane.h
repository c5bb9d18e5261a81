#pragma once
// What the test-list and datalog panes are alike: a report list whose cells come from the pane,
// the column ids and widths kept in the settings, the pane colours, the column chooser, the
// context menu and the pane's own Print and Print Preview. A pane derived from it says which
// settings, colours and chooser mode are its own (SListPaneKind) and supplies its rows, its
// context menu, its printout and its properties.
#include "app/printing/ExtendedPrintInformation.h"
#include "app/views/ListPaneColumns.h"
#include "app/views/PaneServices.h"
#include "app/views/ZantView.h"
#include "foundation/Types.h"

#include <QItemSelection>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class CListPrintout;
class COrvinListCtrl;
class QMenu;

class CListPane : public CZantView
{
    Q_OBJECT
public:
    static constexpr int kMinColumnWidth = 15;

    // The settings, colours and commands that make a list pane the one it is.
    struct SListPaneKind
    {
        int nListId;                // the list's id (its object name)
        const char* columnsSubkey;  // the column ids ("Column" array)
        const char* widthsSubkey;   // the widths by column id
        BOOL bDatalog;              // the default column set and chooser of the datalog pane
        UINT nBackgroundId;         // the colour items of the list
        UINT nTextId;
        UINT nSelectColumnsId;      // the pane's Select Columns command
        int nPrintPane;             // the main window's printout the preview records
    };

    CListPane(const SListPaneKind& kind, SPaneServices services, QWidget* parent);
    ~CListPane() override; // saves the column widths

    // What row r shows at a column position.
    virtual std::string GetRowText(int row, int position) const = 0;

    // The column chooser; the ids are stored whatever it ends with, then the pane rebuilds.
    void SelectColumns();
    virtual void OnProperties() = 0;
    // The pane's context menu, owned by the caller.
    virtual QMenu* CreateContextMenu() = 0;
    void OnContextMenu(const QPoint& globalPos);
    // The main window's Delete while the pane is active, and whether it may run now.
    virtual void OnPaneDelete() = 0;
    virtual bool OnUpdatePaneDelete() const = 0;

    // Delete (the pane's own deletion), Select Columns and Properties, served alike by both panes.
    bool OnCommand(unsigned nId) override;
    bool OnUpdateCommand(unsigned nId, bool& bEnabled) const override;

    // The pane's own Print and Print Preview: every item, no comment. PrintDirect prints with
    // the options as they are (the Print dialog's and Ctrl+P's road).
    void OnPanePrint();
    void OnPanePrintPreview();
    void PrintDirect();
    // The printout of the pane with its present options.
    virtual std::unique_ptr<CListPrintout> MakePrintout() const = 0;

    COrvinListCtrl* List() const { return m_pList; }

    std::vector<UINT> m_arrColumns;        // the shown column ids in display order
    BOOL m_bInitialised = FALSE;           // widths are saved only once set
    CExtendedPrintInformation m_PrintInfo; // options of the next printout

protected:
    void paintEvent(QPaintEvent* event) override;

    // The column ids from the settings (the pane's defaults when none are stored).
    void ReadColumns();
    // The list's columns from m_arrColumns, with their stored widths.
    void RebuildColumns();
    void SaveColumnWidths();
    void ApplyColours();
    int ListColumnCount() const;
    QModelIndex ListIndex(int row, int column) const;
    // The selection of the rows below nRows whose isSelected holds, as one range per run.
    template <typename IsSelected> QItemSelection RowRuns(int nRows, IsSelected isSelected) const;
    // The list's selection becomes selection; the pane's own handler does not see the change.
    void ShowSelection(const QItemSelection& selection);
    // The end of both context menus: Print, Print Preview, Print Setup, then Select Columns and
    // Properties.
    void AddPrintAndColumnItems(CListPaneColumns::MenuBuilder& build);
    // A change of the list's selection by the user (not while it is set from the document).
    virtual void OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected) = 0;

    SPaneServices m_Services;
    COrvinListCtrl* m_pList = nullptr;
    bool m_bShowingSelection = false; // the list's selection is being set from the document

private:
    SListPaneKind m_Kind;
    std::vector<UINT> m_arrBuiltColumns;             // the ids the list's columns were made for
    std::vector<std::pair<UINT, int>> m_SavedWidths; // what SaveColumnWidths wrote last
};

template <typename IsSelected> QItemSelection CListPane::RowRuns(int nRows, IsSelected isSelected) const
{
    QItemSelection selection;
    const int columns = ListColumnCount();
    if (columns <= 0)
        return selection;
    int runStart = -1;
    for (int r = 0; r <= nRows; ++r)
    {
        const bool selected = r < nRows && isSelected(r);
        if (selected && runStart < 0)
            runStart = r;
        else if (!selected && runStart >= 0)
        {
            selection.append(QItemSelectionRange(ListIndex(runStart, 0), ListIndex(r - 1, columns - 1)));
            runStart = -1;
        }
    }
    return selection;
}
