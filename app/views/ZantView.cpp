/*
 * Ties a pane to one document at a time, keeps count of the hints it receives and paints a plain
 * captioned background for a pane that draws nothing itself.
 */
#include "app/views/ZantView.h"

#include "app/Zant32App.h"
#include "app/document/UpdateHint.h"
#include "app/document/Zant32Doc.h"

#include <QPainter>

CZantView::CZantView(QWidget* parent) : QWidget(parent)
{
    // With the size hint ignored and no minimum, a layout may shrink the pane to nothing.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setMinimumSize(0, 0);
}

CZantView::~CZantView()
{
    // Detaching here keeps the document from holding a pointer to a destroyed pane.
    SetDocument(nullptr);
}

void CZantView::SetDocument(CZant32Doc* pDoc)
{
    // Attaching the same document again must not list the pane twice.
    if (m_pDocument == pDoc)
        return;
    if (m_pDocument)
        m_pDocument->RemoveView(this);
    m_pDocument = pDoc;
    if (m_pDocument)
        m_pDocument->AddView(this);
}

void CZantView::OnInitialUpdate()
{
    OnUpdate(nullptr, HintRebuild, nullptr);
}

void CZantView::OnUpdate(CZantView*, int nHint, const CUpdateHintObject*)
{
    ++m_nUpdateCount;
    m_nLastHint = nHint;
    // HintNone is counted but causes no repaint.
    if (nHint != HintNone)
        update();
}

void CZantView::SetFrameLook(unsigned nBackgroundId, unsigned nTextId, const QString& caption)
{
    m_nBackgroundId = nBackgroundId;
    m_nTextId = nTextId;
    m_strCaption = caption;
}

void CZantView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    CZant32App* app = CZant32App::Get();
    // Without an application object the caption is drawn yellow on black.
    const COLORREF bg = app ? app->GetColour(m_nBackgroundId) : 0;
    const COLORREF fg = app ? app->GetColour(m_nTextId) : RGB(255, 255, 0);
    p.fillRect(rect(), QColor(GetRValue(bg), GetGValue(bg), GetBValue(bg)));
    p.setPen(QColor(GetRValue(fg), GetGValue(fg), GetBValue(fg)));
    p.drawText(rect().adjusted(8, 6, -8, -6), Qt::AlignLeft | Qt::AlignTop, m_strCaption);
}
