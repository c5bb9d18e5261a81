#pragma once
// The band above the plot that reads the time between the vertical cursors: a left, a centre
// and a right text on the strip background.
#include "foundation/Types.h"

#include <QString>
#include <QWidget>

class CTimeReadoutWnd : public QWidget
{
public:
    CTimeReadoutWnd(QWidget* parent, int nId, const COLORREF* pText, const COLORREF* pBackground, const QFont& font);

    int GetId() const { return m_nId; }
    // Stores the three texts and asks for a repaint.
    void SetTexts(const QString& left, const QString& centre, const QString& right);
    const QString& GetLeft() const { return m_strLeft; }
    const QString& GetCentre() const { return m_strCentre; }
    const QString& GetRight() const { return m_strRight; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_nId;
    const COLORREF* m_pText;       // not owned
    const COLORREF* m_pBackground; // not owned
    QString m_strLeft;
    QString m_strCentre;
    QString m_strRight;
};
