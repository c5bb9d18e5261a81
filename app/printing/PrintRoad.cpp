#include "app/printing/PrintRoad.h"

#include "app/ModalRunner.h"
#include "app/QtText.h"
#include "app/printing/AppPrinter.h"
#include "app/printing/PrintInfo.h"
#include "app/printing/PrintablePane.h"
#include "foundation/Prompt.h"
#include "foundation/StringTable.h"
#include "foundation/controls/LoEnglishPainter.h"
#include "resources/StringIds.h"

#include <QAction>
#include <QDialog>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace
{

void NoPrinter()
{
    CPrompt::Message(LoadStr(IDS_UNABLE_TO_OPEN_DEFAULT), MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

int CPrintRoad::RunJob(IPrintablePane& pane, QPrinter& printer, CPrintInfo& info)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return -1;
    CLoEnglishPainter dc(painter);
    pane.OnBeginPrinting(dc, info);
    int pages = 0;
    for (info.m_nCurPage = info.m_nFromPage; info.m_nCurPage <= info.m_nMaxPage; ++info.m_nCurPage)
    {
        if (pages > 0 && !printer.newPage())
            break;
        pane.OnPrint(dc, info);
        ++pages;
        if (!info.m_bContinuePrinting)
            break;
    }
    pane.OnEndPrinting(info);
    painter.end();
    return pages;
}

bool CPrintRoad::Print(IPrintablePane& pane, CAppPrinter& printer)
{
    if (!printer.IsAvailable())
    {
        NoPrinter();
        return false;
    }
    CPrintInfo info;
    if (!pane.OnPreparePrinting(printer.Printer(), info))
        return false;
    if (RunJob(pane, printer.Printer(), info) < 0)
    {
        NoPrinter();
        return false;
    }
    return true;
}

void CPrintRoad::Preview(IPrintablePane& pane, CAppPrinter& printer, QWidget* parent)
{
    if (!printer.IsAvailable())
    {
        NoPrinter();
        return;
    }
    CPrintInfo prepared;
    if (!pane.OnPreparePrinting(printer.Printer(), prepared))
        return;
    QDialog dlg(parent);
    dlg.setWindowTitle(ToQt(LoadStr(IDS_PANE_PRINT_PREVIEW_TITLE)));
    auto* layout = new QVBoxLayout(&dlg);
    auto* bar = new QToolBar(&dlg);
    auto* preview = new QPrintPreviewWidget(&printer.Printer(), &dlg);
    QObject::connect(preview, &QPrintPreviewWidget::paintRequested, &dlg,
                     [&pane](QPrinter* p)
                     {
                         CPrintInfo info;
                         info.m_bPreview = true;
                         RunJob(pane, *p, info);
                     });
    // Print prints the same pane on the application's printer, with no dialog.
    QAction* print = bar->addAction(ToQt(LoadStr(IDS_PANE_PRINT)));
    QObject::connect(print, &QAction::triggered, &dlg,
                     [&]
                     {
                         Print(pane, printer);
                         dlg.accept();
                     });
    bar->addAction(ToQt(LoadStr(IDS_PANE_CLOSE)), &dlg, &QDialog::reject);
    layout->addWidget(bar);
    layout->addWidget(preview);
    dlg.resize(900, 700);
    preview->updatePreview();
    CModalRunner::Run(dlg);
}
