#pragma once
// The table model under a report list: it holds no cells, it asks its owner (a pane) for
// every cell text and row picture, and it paints the cells on the background and in the text
// colour its owner sets. Rows can be added and taken away without asking for the others again.
#include "foundation/Types.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>

#include <functional>
#include <string>

class COrvinListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using CellSource = std::function<QString(int row, int column)>;
    using PictureSource = std::function<QVariant(int row)>;
    using TextSource = std::function<std::string(int row, int column)>;

    explicit COrvinListModel(QObject* parent = nullptr);

    void SetColumns(const QStringList& titles);
    void SetCellSource(CellSource source);
    // The number of rows the owner holds; every cell is asked for again.
    void SetRowCount(int rows);
    // The cell texts as the owner keeps them (Windows-1252 bytes), for exports that need no
    // display strings; without one the display texts are taken.
    void SetTextSource(TextSource source) { m_text = std::move(source); }
    const TextSource& GetTextSource() const { return m_text; }
    // The picture in front of a row's first cell (a null source: none).
    void SetPictureSource(PictureSource source);
    // The cell background; an invalid colour leaves the view's own.
    void SetBackground(const QColor& colour);
    // The cell text colour; an invalid colour leaves the view's own.
    void SetForeground(const QColor& colour);
    // count rows come in front of row first (first = the row count: at the end).
    void InsertRows(int first, int count);
    // Rows first .. first + count - 1 go.
    void RemoveRows(int first, int count);
    // The cells of rows first .. last are asked for again when next drawn.
    void RedrawRows(int first, int last);
    // Only rows below nRows can be selected (-1: every row).
    void SetSelectableRows(int nRows) { m_nSelectableRows = nRows; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QStringList m_titles;
    CellSource m_source;
    PictureSource m_picture;
    TextSource m_text;
    int m_nRows = 0;
    int m_nSelectableRows = -1;
    QColor m_background;
    QColor m_foreground;
};
