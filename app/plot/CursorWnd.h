#pragma once
// The line of one plot cursor: a thin child window filled with the cursor colour. The colour
// is read at every paint, so a change of attachment shows at the next paint.
#include "foundation/Types.h"

#include <QWidget>

class CCursorWnd : public QWidget
{
public:
    CCursorWnd(QWidget* parent, int nId, const COLORREF* pColour);

    int GetId() const { return m_nId; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_nId;
    const COLORREF* m_pColour; // the plot's cursor colour, not owned
};
