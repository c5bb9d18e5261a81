#pragma once
// The report list of the test-list and datalog panes: a table over a model that asks its
// pane for every cell. A click right of the last column still selects the row under the
// pointer, the cells follow the background colour the pane sets, and the rows can be
// exported to a CSV file.
#include "foundation/Types.h"
#include "foundation/controls/OrvinListModel.h"

#include <QPoint>
#include <QTableView>

#include <string>

class COrvinListCtrl : public QTableView
{
    Q_OBJECT

public:
    explicit COrvinListCtrl(QWidget* parent = nullptr);
    ~COrvinListCtrl() override = default;

    COrvinListModel& ListModel() { return m_model; }

    void SetBkColor(COLORREF colour);

    // Writes rows firstRow up to, not including, endRow (-1: to the last row) to a CSV file
    // that the user picks; TRUE when written. bFlag has no effect.
    BOOL ExportCSV(const std::string& defaultName, int firstRow, int endRow, BOOL bFlag);

    // The CSV text of those rows: a header line of the column titles, one line per row, every
    // value followed by "," and every line by CR LF; a value holding a comma, a quote or a line
    // break is quoted. nLines receives the number of rows written.
    std::string BuildCSV(int firstRow, int endRow, int& nLines) const;

    // The name offered for an export: defaultName cut at its first "." or "-", trimmed.
    static std::string OfferedName(const std::string& defaultName);

    QPoint m_ptClick;
    BOOL m_bBkColourSet = FALSE;
    COLORREF m_crBkColour = RGB(255, 255, 255);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // The click: beside the cells it still selects the row at the pointer's height.
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    COrvinListModel m_model;
};
