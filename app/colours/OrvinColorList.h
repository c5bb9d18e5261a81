#pragma once
// The list of a scheme's colours: each row its name and, in the right third, a swatch of its
// current colour. A double click (while editable) opens the colour picker on the row.
#include "app/colours/ColorListArr.h"

#include <QListWidget>

#include <functional>

class COrvinColorList : public QListWidget
{
    Q_OBJECT
public:
    explicit COrvinColorList(QWidget* parent = nullptr);

    void SetItems(const CColorListArr& items, bool bAppend);
    void Clear();
    // The colour picker on the item's current colour; OK stores the chosen colour.
    void EditItem(int index);
    void DefaultAll();
    void DefaultSelected();

    // Picks a colour; FALSE when cancelled. The platform's colour dialog unless a test sets it.
    std::function<bool(COLORREF current, COLORREF& chosen)> m_pickColour;

    CColorListArr m_Items;
    bool m_bEditable = true;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
