#pragma once
// The test-list pane: the board's tests, one row each in list order, then "* End *". Each row
// shows the status picture of the test's last result and the columns the user chose. The
// document's selection flags and current test are the truth: the list's selection follows them
// and a click writes them back (a single click makes its test current). Double-click starts the
// current test; the pane also deletes tests, chooses its columns and shows the file's properties.
#include "app/views/ListPane.h"

#include <memory>
#include <string>

class CDisplayTab;
class CTestSetup;

class CZant32View : public CListPane
{
    Q_OBJECT
public:
    static constexpr int kListId = 102;
    static constexpr int kEndRowPicture = 0;
    static constexpr int kTabPicture = 3;
    static constexpr const char* kColumnsSubkey = "TestlistColumns";
    static constexpr const char* kWidthsSubkey = "TestlistColumnWidths";

    explicit CZant32View(SPaneServices services = {}, QWidget* parent = nullptr);

    // Every new or opened board: the column ids from the settings, then a full rebuild.
    void OnInitialUpdate() override;
    void OnUpdate(CZantView* pSender, int nHint, const CUpdateHintObject* pHint) override;

    // The text of the cell of test at column position (column id m_arrColumns[position]).
    std::string GetCellText(const CTestSetup& test, int position) const;
    // What row r shows: the text at a column position and the status picture (-1: none).
    std::string GetRowText(int row, int position) const override;
    int GetRowPicture(int row) const;

    // Deletes the selected tests (administrator, after the question when it is set).
    void OnBoardDelete();
    bool OnUpdateBoardDelete() const;
    void OnPaneDelete() override { OnBoardDelete(); }
    bool OnUpdatePaneDelete() const override { return OnUpdateBoardDelete(); }
    void OnProperties() override;
    // A double click on row: the Test command, when there is a current test.
    void OnDblClk(int row);
    // The pane's context menu (menu 135), owned by the caller.
    QMenu* CreateContextMenu() override;

    // The printout of the pane with its present options.
    std::unique_ptr<CListPrintout> MakePrintout() const override;

    CDisplayTab* Tab() const { return m_pTab; }

private:
    void FullRebuild();
    void ReloadRows();
    // The list's selection from the document's flags (the "* End *" row when no test is current);
    // nSole, when not -1, is known to be the only selected test, and no flag is read.
    void ShowDocumentSelection(int nSole = -1);
    void OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    int TestCount() const;

    CDisplayTab* m_pTab = nullptr;
};
