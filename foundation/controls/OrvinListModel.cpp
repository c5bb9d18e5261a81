#include "foundation/controls/OrvinListModel.h"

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
    beginResetModel();
    m_nRows = rows < 0 ? 0 : rows;
    endResetModel();
}

void COrvinListModel::SetBackground(const QColor& colour)
{
    m_background = colour;
    if (m_nRows > 0 && !m_titles.isEmpty())
        emit dataChanged(index(0, 0), index(m_nRows - 1, static_cast<int>(m_titles.size()) - 1), {Qt::BackgroundRole});
}

int COrvinListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_nRows;
}

int COrvinListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_titles.size());
}

QVariant COrvinListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_nRows || index.column() >= m_titles.size())
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_source ? m_source(index.row(), index.column()) : QString();
    if (role == Qt::BackgroundRole && m_background.isValid())
        return m_background;
    return QVariant();
}

QVariant COrvinListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_titles.size())
        return m_titles[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}
