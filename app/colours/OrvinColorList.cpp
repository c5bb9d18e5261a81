/*
 * Shows colour rows whose data live beside the widget: a row's text is in the QListWidget item,
 * its colour in m_Items at the same index. SetItems and Clear change both sides together, and the
 * delegate relies on that when it looks up a swatch colour by row. Edits and resets write m_Items
 * only, so they ask the viewport for a repaint themselves.
 */
#include "app/colours/OrvinColorList.h"

#include "app/QtText.h"
#include "foundation/StringTable.h"

#include <QColorDialog>
#include <QPainter>
#include <QStyledItemDelegate>

namespace
{

class CSwatchDelegate : public QStyledItemDelegate
{
public:
    // The list is the delegate's parent and so deletes it; setItemDelegate alone takes no
    // ownership.
    explicit CSwatchDelegate(COrvinColorList* list) : QStyledItemDelegate(list), m_pList(list) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int row = index.row();
        if (row < 0 || row >= static_cast<int>(m_pList->m_Items.size()))
            return;
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& pal = option.palette;
        p->fillRect(option.rect, selected ? pal.highlight() : pal.base());
        p->setPen(selected ? pal.highlightedText().color() : pal.text().color());
        p->drawText(option.rect.adjusted(5, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, index.data().toString());
        // The width is what two thirds leave over, so rounding loses no pixel: at width 100 the
        // swatch starts at 66 and is 34 wide.
        QRect swatch(option.rect.left() + option.rect.width() * 2 / 3, option.rect.top(),
                     option.rect.width() - option.rect.width() * 2 / 3, option.rect.height());
        swatch.adjust(2, 2, -2, -2);
        p->setPen(Qt::black);
        p->setBrush(Qt::NoBrush);
        // A one-pixel pen draws one pixel past the right and bottom edges, hence the -1; the fill
        // below stays inside this frame.
        p->drawRect(swatch.adjusted(0, 0, -1, -1));
        const COLORREF c = m_pList->m_Items[static_cast<std::size_t>(row)].m_crColour;
        p->fillRect(swatch.adjusted(1, 1, -1, -1), QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
    }

private:
    COrvinColorList* m_pList;
};

} // namespace

COrvinColorList::COrvinColorList(QWidget* parent) : QListWidget(parent)
{
    setItemDelegate(new CSwatchDelegate(this));
    m_pickColour = [this](COLORREF current, COLORREF& chosen)
    {
        const QColor c =
            QColorDialog::getColor(QColor(GetRValue(current), GetGValue(current), GetBValue(current)), this);
        // An invalid colour means the dialog was cancelled; chosen then keeps the caller's value.
        if (!c.isValid())
            return false;
        chosen = RGB(static_cast<unsigned>(c.red()), static_cast<unsigned>(c.green()), static_cast<unsigned>(c.blue()));
        return true;
    };
}

void COrvinColorList::SetItems(const CColorListArr& items, bool bAppend)
{
    if (!bAppend)
        Clear();
    for (const CColorListItem& item : items)
    {
        addItem(ToQt(LoadStr(item.m_nNameID)));
        m_Items.push_back(item);
    }
}

void COrvinColorList::Clear()
{
    // The widget's own clear() drops the rows only, so the colours have to go with them.
    clear();
    m_Items.clear();
}

void COrvinColorList::EditItem(int index)
{
    if (index < 0 || index >= static_cast<int>(m_Items.size()) || !m_pickColour)
        return;
    // The reference is held while the picker is open, so m_Items must not be resized until it
    // returns.
    CColorListItem& item = m_Items[static_cast<std::size_t>(index)];
    COLORREF chosen = item.m_crColour;
    if (m_pickColour(item.m_crColour, chosen))
    {
        item.m_crColour = chosen;
        viewport()->update();
    }
}

void COrvinColorList::DefaultAll()
{
    for (CColorListItem& item : m_Items)
        item.m_crColour = item.m_crDefault;
    viewport()->update();
}

void COrvinColorList::DefaultSelected()
{
    const int row = currentRow();
    if (row < 0 || row >= static_cast<int>(m_Items.size()))
        return;
    m_Items[static_cast<std::size_t>(row)].m_crColour = m_Items[static_cast<std::size_t>(row)].m_crDefault;
    viewport()->update();
}

void COrvinColorList::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListWidget::mouseDoubleClickEvent(event);
    if (m_bEditable && currentRow() >= 0)
        EditItem(currentRow());
}
