#pragma once
// A pane of the board document: the document lists its panes and tells each of them what
// changed (UpdateHint); the pane shows the document's data and owns only display state.
#include <QWidget>

class CZant32Doc;
class CUpdateHintObject;

class CZantView : public QWidget
{
    Q_OBJECT
public:
    explicit CZantView(QWidget* parent = nullptr);
    ~CZantView() override;

    // Attaches the pane to a document (nullptr detaches it); the document lists it.
    void SetDocument(CZant32Doc* pDoc);
    CZant32Doc* GetDocument() const { return m_pDocument; }

    // A new or opened board: the pane builds itself from it anew (the default as for hint 0).
    virtual void OnInitialUpdate();
    // A change of the document; sender is the pane that caused it (or nullptr).
    virtual void OnUpdate(CZantView* pSender, int nHint, const CUpdateHintObject* pHint);

    // Hints received so far, newest last (display state of the pane frame; the pane's own
    // content reacts in its OnUpdate).
    int m_nUpdateCount = 0;
    int m_nLastHint = -1;

protected:
    // Until the pane shows its content: its background and text colour items and its caption.
    void SetFrameLook(unsigned nBackgroundId, unsigned nTextId, const QString& caption);
    void paintEvent(QPaintEvent* event) override;

private:
    CZant32Doc* m_pDocument = nullptr;
    unsigned m_nBackgroundId = 0;
    unsigned m_nTextId = 0;
    QString m_strCaption;
};
