#pragma once
// The datalog pane: the records of the board's datalog file (in creation order or grouped by
// board serial), then the records of the current board still waiting to be logged (marked by a
// small overlay picture), then "* End *". The list holds no texts: a row's cells are made from
// its record's fields when drawn, so a datalog of a million records costs nothing until shown.
// The records' selected flags are the truth; the pane deletes whole boards from the file
// (administrator), exports its rows as CSV and shows the file's properties.
#include "app/views/ListPane.h"

#include <QPixmap>

#include <array>
#include <memory>
#include <string>
#include <vector>

class CDatalogLine;
class CDatalogUpdateHint;

class CDatalogView : public CListPane
{
    Q_OBJECT
public:
    static constexpr int kListId = 117;
    static constexpr int kWaitingOverlay = 5; // the picture of overlay image 1
    static constexpr const char* kColumnsSubkey = "DatalogColumns";
    static constexpr const char* kWidthsSubkey = "DatalogColumnWidths";

    enum SortOrder : int
    {
        SortCreationOrder = 1,
        SortBySerial = 2,
    };

    explicit CDatalogView(SPaneServices services = {}, QWidget* parent = nullptr);

    void OnInitialUpdate() override;
    void OnUpdate(CZantView* pSender, int nHint, const CUpdateHintObject* pHint) override;

    // The text of the cell of record at column position (column id m_arrColumns[position]).
    std::string GetCellText(const CDatalogLine& record, int position) const;
    // What row r shows: its record (nullptr for "* End *"), the text at a column position,
    // the status picture (-1: none) and whether it is a waiting record.
    const CDatalogLine* GetRowRecord(int row, bool* pbWaiting = nullptr) const;
    std::string GetRowText(int row, int position) const override;
    int GetRowPicture(int row) const;

    // m_arrRowOrder with one entry per file record, in the order of m_nSortOrder.
    void UpdateRowOrder();
    // The file records grouped by the trailing number of their board serial: keys ascending;
    // within a key the first record in file order, then the first unplaced one at or after
    // its index + nTests, chained; then the first unplaced one of the key again.
    static void SortRowsBySerial(const std::vector<CDatalogLine>& lines, int nTests, std::vector<int>& order);

    // Deletes the boards of the selected records from the file (administrator, question 238).
    void OnDeleteBoards();
    bool OnUpdateDeleteBoards() const;
    void OnPaneDelete() override { OnDeleteBoards(); }
    bool OnUpdatePaneDelete() const override { return OnUpdateDeleteBoards(); }
    // The rows but "* End *" into a CSV file the user picks.
    void ExportCSV();
    void OnProperties() override;
    // The pane's context menu (menu 103), owned by the caller.
    QMenu* CreateContextMenu() override;

    // The printout of the pane with its present options.
    std::unique_ptr<CListPrintout> MakePrintout() const override;

    int m_nSortOrder = SortCreationOrder; // written by the main window's Sort commands
    int m_nShownPendingLines = 0;    // waiting records the list has rows for
    std::vector<int> m_arrRowOrder;  // row r < n shows file record m_arrRowOrder[r]

private:
    void FullRebuild();
    void ReloadRows();
    // Rows for the waiting records, and those of them redrawn: with pMade (a new measurement)
    // only the records it made again, else every one.
    void UpdatePendingRows(const CDatalogUpdateHint* pMade = nullptr);
    void ScrollToEnd();
    // The list's selection from the records' flags.
    void ShowDocumentSelection();
    void OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    int FileCount() const;
    int WaitingCount() const;
    QPixmap RowImage(int picture, bool bWaiting) const;

    // The leading entries of m_arrRowOrder that UpdateRowOrder made in creation order: an
    // appended board adds its rows without the others being made again.
    std::size_t m_nCreationOrderRows = 0;
    mutable std::array<QPixmap, 16> m_WaitingImages; // status picture with the overlay, made once
};
