/*
 * Serves a table whose cells are not stored: the model keeps titles, a row count and colours, and
 * calls m_source or m_picture when a view asks for a cell. It cannot notice changes in the data
 * behind those callbacks, so the owner reports them through SetRowCount, InsertRows, RemoveRows or
 * RedrawRows. Changes of structure run between Qt's begin and end calls, which keep attached views
 * in step.
 */
#include "foundation/controls/OrvinListModel.h"

#include <algorithm>

COrvinListModel::COrvinListModel(QObject* parent) : QAbstractTableModel(parent) {}

void COrvinListModel::SetColumns(const QStringList& titles)
{
    beginResetModel();
    m_titles = titles;
    endResetModel();
}

void COrvinListModel::SetCellSource(CellSource source)
{
    beginResetModel();
    m_source = std::move(source);
    endResetModel();
}

void COrvinListModel::SetRowCount(int rows)
{
    // A reset makes views drop their selection and current row; InsertRows and RemoveRows keep
    // them for the remaining rows.
    beginResetModel();
    m_nRows = rows < 0 ? 0 : rows;
    endResetModel();
}

void COrvinListModel::SetPictureSource(PictureSource source)
{
    m_picture = std::move(source);
    RedrawRows(0, m_nRows - 1);
}

void COrvinListModel::SetForeground(const QColor& colour)
{
    m_foreground = colour;
    RedrawRows(0, m_nRows - 1);
}

void COrvinListModel::InsertRows(int first, int count)
{
    first = std::clamp(first, 0, m_nRows);
    if (count <= 0)
        return;
    // Qt expects the last row inclusive, hence the - 1: three rows inserted at 5 are announced as
    // 5 to 7.
    beginInsertRows(QModelIndex(), first, first + count - 1);
    m_nRows += count;
    endInsertRows();
}

void COrvinListModel::RemoveRows(int first, int count)
{
    if (first < 0 || count <= 0 || first >= m_nRows)
        return;
    // Cut to the rows that exist: with 10 rows, removing 5 from row 8 removes rows 8 and 9.
    count = std::min(count, m_nRows - first);
    beginRemoveRows(QModelIndex(), first, first + count - 1);
    m_nRows -= count;
    endRemoveRows();
}

void COrvinListModel::RedrawRows(int first, int last)
{
    first = std::max(first, 0);
    // In an empty list last becomes -1, so the test below fails and no signal is sent with invalid
    // indexes.
    last = std::min(last, m_nRows - 1);
    if (first <= last && !m_titles.isEmpty())
        emit dataChanged(index(first, 0), index(last, static_cast<int>(m_titles.size()) - 1));
}

void COrvinListModel::SetBackground(const QColor& colour)
{
    m_background = colour;
    if (m_nRows > 0 && !m_titles.isEmpty())
        emit dataChanged(index(0, 0), index(m_nRows - 1, static_cast<int>(m_titles.size()) - 1), {Qt::BackgroundRole});
}

int COrvinListModel::rowCount(const QModelIndex& parent) const
{
    // Cells have no children, so Qt's table convention asks for 0 under a valid parent.
    return parent.isValid() ? 0 : m_nRows;
}

int COrvinListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_titles.size());
}

QVariant COrvinListModel::data(const QModelIndex& index, int role) const
{
    // Stops indexes beyond the current counts, so the sources are not asked for rows or columns
    // that no longer exist.
    if (!index.isValid() || index.row() >= m_nRows || index.column() >= m_titles.size())
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_source ? m_source(index.row(), index.column()) : QString();
    // A colour that was never set is invalid; the empty value returned then leaves the choice to
    // the view's palette.
    if (role == Qt::BackgroundRole && m_background.isValid())
        return m_background;
    if (role == Qt::ForegroundRole && m_foreground.isValid())
        return m_foreground;
    if (role == Qt::DecorationRole && index.column() == 0 && m_picture)
        return m_picture(index.row());
    return QVariant();
}

QVariant COrvinListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_titles.size())
        return m_titles[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags COrvinListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // A negative limit leaves every row selectable; a limit of 5 allows rows 0 to 4, and later
    // rows are shown but cannot be selected.
    if (m_nSelectableRows >= 0 && index.row() >= m_nSelectableRows)
        f &= ~Qt::ItemIsSelectable;
    return f;
}
