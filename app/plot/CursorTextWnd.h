#pragma once
// A cursor's label: its text on the plot background in the cursor colour. The window takes
// the size of its text as soon as the text is set (keeping its top-left corner), so the
// plot places it by its real size before it is ever painted.
#include "foundation/Types.h"

#include <QString>
#include <QWidget>

class CCursorTextWnd : public QWidget
{
public:
    CCursorTextWnd(QWidget* parent, int nId, const COLORREF* pText, const COLORREF* pBackground, const QFont& font);

    int GetId() const { return m_nId; }
    const QString& GetText() const { return m_strText; }
    // Stores the text, resizes to its extent and asks for a repaint (never painting at once).
    void SetText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_nId;
    const COLORREF* m_pText;       // not owned
    const COLORREF* m_pBackground; // not owned
    QString m_strText;
};
