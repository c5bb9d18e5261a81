#pragma once
// A printout of a known number of landscape pages, each drawn by the caller with the page
// measured in the interface font: the print-all of the waveform pages runs on it.
#include "app/printing/PrintablePane.h"
#include "foundation/controls/OrvinPrintEngine.h"

#include <QFont>

#include <functional>
#include <memory>

class CAppPrinter;

class CPageSeries : public IPrintablePane
{
public:
    // page is 0-based.
    using DrawPage = std::function<void(CLoEnglishPainter& dc, COrvinPrintEngine& engine, int page)>;

    CPageSeries(CAppPrinter& printer, const QFont* pFont, int nPages, DrawPage draw);

    BOOL OnPreparePrinting(CPrintJob& job) override;
    void OnBeginPrinting(CLoEnglishPainter& dc, CPrintJob& job) override;
    void OnPrint(CLoEnglishPainter& dc, CPrintJob& job) override;
    void OnEndPrinting(CPrintJob& job) override;

private:
    CAppPrinter& m_printer;
    const QFont* m_pFont;
    int m_nPages;
    DrawPage m_draw;
    std::unique_ptr<COrvinPrintEngine> m_pEngine;
};
