#pragma once
// The print preview: the pane's pages on screen with page and zoom buttons; its Print prints
// the same pane directly on the application's printer, with no dialog in between.
#include <QDialog>

class CAppPrinter;
class IPrintablePane;
class QAction;
class QPrintPreviewWidget;
class QPrinter;

class CPrintPreviewDlg : public QDialog
{
    Q_OBJECT
public:
    CPrintPreviewDlg(IPrintablePane& pane, CAppPrinter& printer, QWidget* pParent = nullptr);

    QPrintPreviewWidget* GetPreview() const { return m_pPreview; }
    QAction* GetPrintAction() const { return m_pPrint; }
    // The print button: the pane on the application's printer, then the preview closes.
    void OnPrint();
    // Pages the preview holds after its last rendering.
    int GetPageCount() const;

private:
    void OnPaintRequested(QPrinter* pPrinter);

    IPrintablePane& m_pane;
    CAppPrinter& m_printer;
    QPrintPreviewWidget* m_pPreview = nullptr;
    QAction* m_pPrint = nullptr;
};
