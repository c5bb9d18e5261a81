#pragma once
// A text that behaves as a hyperlink: underlined, blue until it was opened once and purple
// afterwards, a pointing-hand cursor, and a click opens its address with the desktop's
// handler (never through a command line).
#include "foundation/Types.h"

#include <QLabel>

#include <string>

class CHotLink : public QLabel
{
    Q_OBJECT

public:
    explicit CHotLink(QWidget* parent = nullptr);
    ~CHotLink() override = default;

    // Opens the address (m_strURL, else the text of m_nURLStringId); a failed open beeps and
    // leaves the colour unchanged.
    void OpenLink();

    COLORREF m_crLink = RGB(0, 0, 255);
    COLORREF m_crVisited = RGB(128, 0, 128);
    BOOL m_bVisited = FALSE;
    std::string m_strURL;
    UINT m_nURLStringId = 0;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ApplyColour();
};
