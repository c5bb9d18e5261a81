#pragma once
// The table model under a report list: it holds no cells, it asks its owner (a pane) for
// every cell text, and it paints the cells on the background colour its list sets.
#include "foundation/Types.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>

#include <functional>

class COrvinListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using CellSource = std::function<QString(int row, int column)>;

    explicit COrvinListModel(QObject* parent = nullptr);

    void SetColumns(const QStringList& titles);
    void SetCellSource(CellSource source);
    // The number of rows the owner holds; every cell is asked for again.
    void SetRowCount(int rows);
    // The cell background; an invalid colour leaves the view's own.
    void SetBackground(const QColor& colour);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList m_titles;
    CellSource m_source;
    int m_nRows = 0;
    QColor m_background;
};
