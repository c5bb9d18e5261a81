#pragma once
// The test-list pane: the board's tests, one row each in list order, then "* End *". Each row
// shows the status picture of the test's last result and the columns the user chose. The
// document's selection flags and current test are the truth: the list's selection follows them
// and a click writes them back (a single click makes its test current). Double-click starts the
// current test; the pane also deletes tests, chooses its columns and shows the file's properties.
#include "app/printing/ExtendedPrintInformation.h"
#include "app/views/PaneServices.h"
#include "app/views/ZantView.h"
#include "foundation/Types.h"

#include <QItemSelection>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class CDisplayTab;
class CListPrintout;
class COrvinListCtrl;
class CTestSetup;
class QMenu;

class CZant32View : public CZantView
{
    Q_OBJECT
public:
    static constexpr int kListId = 102;
    static constexpr int kEndRowPicture = 0;
    static constexpr int kTabPicture = 3;
    static constexpr int kMinColumnWidth = 15;
    static constexpr const char* kColumnsSubkey = "TestlistColumns";
    static constexpr const char* kWidthsSubkey = "TestlistColumnWidths";

    explicit CZant32View(SPaneServices services = {}, QWidget* parent = nullptr);
    ~CZant32View() override; // saves the column widths

    // Every new or opened board: the column ids from the settings, then a full rebuild.
    void OnInitialUpdate() override;
    void OnUpdate(CZantView* pSender, int nHint, const CUpdateHintObject* pHint) override;
    bool OnCommand(unsigned nId) override;
    bool OnUpdateCommand(unsigned nId, bool& bEnabled) const override;

    // The text of the cell of test at column position (column id m_arrColumns[position]).
    std::string GetCellText(const CTestSetup& test, int position) const;
    // What row r shows: the text at a column position and the status picture (-1: none).
    std::string GetRowText(int row, int position) const;
    int GetRowPicture(int row) const;

    // The column chooser; the ids are stored whatever it ends with, then the pane rebuilds.
    void SelectColumns();
    // Deletes the selected tests (administrator, after the question when it is set).
    void OnBoardDelete();
    bool OnUpdateBoardDelete() const;
    void OnProperties();
    // A double click on row: the Test command, when there is a current test.
    void OnDblClk(int row);
    // The pane's context menu (menu 135), owned by the caller.
    QMenu* CreateContextMenu();
    void OnContextMenu(const QPoint& globalPos);

    // The pane's own Print and Print Preview: every item, no comment. PrintDirect prints with
    // the options as they are (the Print dialog's and Ctrl+P's road).
    void OnPanePrint();
    void OnPanePrintPreview();
    void PrintDirect();
    // The printout of the pane with its present options.
    std::unique_ptr<CListPrintout> MakePrintout() const;

    COrvinListCtrl* List() const { return m_pList; }
    CDisplayTab* Tab() const { return m_pTab; }

    std::vector<UINT> m_arrColumns; // the shown column ids in display order
    BOOL m_bInitialised = FALSE;    // widths are saved only once set
    CExtendedPrintInformation m_PrintInfo; // options of the next printout

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void FullRebuild();
    void RebuildColumns();
    void SaveColumnWidths();
    void ReloadRows();
    void ApplyColours();
    // The list's selection from the document's flags (the "* End *" row when no test is current).
    void ShowDocumentSelection();
    void OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    int TestCount() const;

    SPaneServices m_Services;
    CDisplayTab* m_pTab = nullptr;
    COrvinListCtrl* m_pList = nullptr;
    std::vector<UINT> m_arrBuiltColumns;             // the ids the list's columns were made for
    std::vector<std::pair<UINT, int>> m_SavedWidths; // what SaveColumnWidths wrote last
    bool m_bShowingSelection = false;    // the list's selection is being set from the document
};
