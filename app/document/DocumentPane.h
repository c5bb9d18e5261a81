#pragma once
// What the board document knows of a pane that shows it: the document lists its panes and tells
// each what changed. The pane base (app/views/ZantView.h) implements it; the document needs
// nothing else of the panes, so it points at nothing above app/document/.
class CUpdateHintObject;
class CZant32Doc;
struct QMetaObject;

class IDocumentPane
{
public:
    // A change of the document; pSender is the pane that caused it (or nullptr). pHint stays
    // the sender's and lives for this call only.
    virtual void OnDocumentUpdate(IDocumentPane* pSender, int nHint, const CUpdateHintObject* pHint) = 0;
    // The document attaches (or with nullptr detaches) the pane when it lists or drops it.
    virtual CZant32Doc* GetPaneDocument() const = 0;
    virtual void SetPaneDocument(CZant32Doc* pDoc) = 0;
    // A new or opened board: the pane sets itself up for it.
    virtual void OnInitialUpdate() = 0;
    // Whether the pane is of that class or derived from it.
    virtual bool IsPaneOf(const QMetaObject& cls) const = 0;

protected:
    ~IDocumentPane() = default;
};
