#pragma once
// A pane of the board document: the document lists its panes and tells each of them what
// changed (UpdateHint); the pane shows the document's data and owns only display state.
//
// How to add a pane: derive from CZantView in app/views/ (one class per file pair), give it
// what it needs through its constructor (never CZant32App::Get()), override OnUpdate to redraw
// on the hints it cares about, and let the frame make it in OnCreateClient and SetDocument it.
// The document reaches the pane only through IDocumentPane, which this base implements.
#include "app/document/DocumentPane.h"
#include "app/document/UpdateHint.h"

#include <QWidget>

class CZant32Doc;

class CZantView : public QWidget, public IDocumentPane
{
    Q_OBJECT
public:
    explicit CZantView(QWidget* parent = nullptr);
    ~CZantView() override;

    // Attaches the pane to a document (nullptr detaches it); the document lists it.
    void SetDocument(CZant32Doc* pDoc);
    CZant32Doc* GetDocument() const { return m_pDocument; }

    // A change of the document; sender is the pane that caused it (or nullptr).
    virtual void OnUpdate(CZantView* pSender, int nHint, const CUpdateHintObject* pHint);
    // A new or opened board: the pane sets itself up for it; by default a full rebuild.
    void OnInitialUpdate() override { OnUpdate(nullptr, HintRebuild, nullptr); }

    // A main-window command that the pane serves while it is the active pane: TRUE when the
    // pane handled it.
    virtual bool OnCommand(unsigned nId) { return false; }
    // TRUE when the pane serves the command; bEnabled then says whether it may run now.
    virtual bool OnUpdateCommand(unsigned nId, bool& bEnabled) const { return false; }

    // The document's side of the pane (DocumentPane.h).
    void OnDocumentUpdate(IDocumentPane* pSender, int nHint, const CUpdateHintObject* pHint) override;
    CZant32Doc* GetPaneDocument() const override { return m_pDocument; }
    void SetPaneDocument(CZant32Doc* pDoc) override { SetDocument(pDoc); }
    bool IsPaneOf(const QMetaObject& cls) const override { return metaObject()->inherits(&cls); }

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
