/*
 * Adds row selection by clicks beside the cells and CSV export to a plain table view. A press
 * stores its point in m_ptClick, and the release looks up the row from that point. ExportCSV asks
 * for a path, builds the whole text in memory with BuildCSV and then writes it in one call.
 */
#include "foundation/controls/OrvinListCtrl.h"

#include "foundation/Numbers.h"
#include "foundation/Prompt.h"
#include "foundation/StringTable.h"
#include "platform/AtomicFile.h"
#include "platform/TextEncoding.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>

namespace
{

std::string CellText(const QVariant& value)
{
    // Qt's text is Unicode, while the export is written in code page 1252, so titles and model
    // cells are converted here.
    return zant::platform::Utf8ToCp1252(value.toString().toStdString());
}

// A value as a CSV field: quoted, with its quotes doubled, when it holds a comma, a quote or
// a line break.
std::string CsvField(const std::string& value)
{
    // For example a,"b" becomes "a,""b""", while a value without special characters is returned as
    // it is.
    if (value.find_first_of(",\"\r\n") == std::string::npos)
        return value;
    std::string quoted = "\"";
    for (char c : value)
    {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

} // namespace

COrvinListCtrl::COrvinListCtrl(QWidget* parent) : QTableView(parent), m_model(this)
{
    setModel(&m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setShowGrid(false);
    setWordWrap(false);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    // The column headers never show the rows' selection: they get one of their own that stays
    // empty. With the list's, drawing a header asks whether its whole column is selected, which
    // looks at every row of the selection (a million after select all) on each paint.
    horizontalHeader()->setSelectionModel(new QItemSelectionModel(&m_model, this));
}

void COrvinListCtrl::SetBkColor(COLORREF colour)
{
    m_crBkColour = colour;
    m_bBkColourSet = TRUE;
    const QColor c(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    QPalette pal = palette();
    pal.setColor(QPalette::Base, c);
    setPalette(pal);
    // The palette colours the area without cells and the model supplies the cells' own background,
    // so both need the colour.
    m_model.SetBackground(c);
}

void COrvinListCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_ptClick = event->position().toPoint();
    QTableView::mousePressEvent(event);
}

void COrvinListCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    // Clicks on a cell were already handled by the base class. The press point decides, not where
    // the button was released.
    if (event->button() != Qt::LeftButton || indexAt(m_ptClick).isValid())
        return;
    // Probes near the left edge at the height of the press; below the last row this finds nothing
    // and the selection stays as it is.
    const QModelIndex row = indexAt(QPoint(10, m_ptClick.y()));
    // Select without Clear adds the row to whatever selection the base class has left.
    if (row.isValid())
        selectionModel()->setCurrentIndex(row, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

std::string COrvinListCtrl::OfferedName(const std::string& defaultName)
{
    // Without a "." or "-" the whole name is kept; "Unit-7.tst" offers "Unit", and a name that
    // starts with either character offers an empty one.
    std::string name = defaultName.substr(0, defaultName.find_first_of(".-"));
    const char* blanks = " \t\r\n\v\f";
    const auto first = name.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    const auto last = name.find_last_not_of(blanks);
    return name.substr(first, last - first + 1);
}

std::string COrvinListCtrl::BuildCSV(int firstRow, int endRow, int& nLines) const
{
    std::string csv;
    const int columns = m_model.columnCount();
    for (int c = 0; c < columns; ++c)
        csv += CsvField(CellText(m_model.headerData(c, Qt::Horizontal, Qt::DisplayRole))) + ",";
    csv += "\r\n";
    nLines = 0;
    // An endRow past the last row is cut to the row count; a negative one other than -1 yields the
    // header line alone.
    const int end = endRow == -1 ? m_model.rowCount() : std::min(endRow, m_model.rowCount());
    const COrvinListModel::TextSource& text = m_model.GetTextSource();
    for (int r = std::max(firstRow, 0); r < end; ++r)
    {
        for (int c = 0; c < columns; ++c)
        {
            // A text source is asked directly and its bytes go out without the code page
            // conversion that text from the model passes through.
            csv += CsvField(text ? text(r, c) : CellText(m_model.data(m_model.index(r, c), Qt::DisplayRole)));
            csv += ',';
        }
        csv += "\r\n";
        ++nLines;
    }
    return csv;
}

BOOL COrvinListCtrl::ExportCSV(const std::string& defaultName, int firstRow, int endRow, BOOL bFlag)
{
    std::string path;
    // Cancelling the file dialog ends the export without a message.
    if (!CPrompt::Get().BrowseForFile(false, LoadStr(459), LoadStr(708), OfferedName(defaultName), LoadStr(470), path))
        return FALSE;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int nLines = 0;
    const std::string csv = BuildCSV(firstRow, endRow, nLines);
    const int error = zant::platform::WriteFileAtomically(path, csv);
    // Restored before the result is examined, so neither message box appears under the wait
    // cursor.
    QApplication::restoreOverrideCursor();
    if (error != 0)
    {
        CPrompt::Message(zant::Format(LoadStr(246).c_str(), path.c_str()), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    CPrompt::Message(zant::Format(LoadStr(493).c_str(), nLines, path.c_str()), MB_OK);
    return TRUE;
}
