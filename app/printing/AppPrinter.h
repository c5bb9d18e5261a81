#pragma once
// The application's printer: one printer for the whole run, the system's default one (no
// printer when the system has none), or a PDF file that it is pointed at, so that everything
// prints without a printer.
#include "foundation/Types.h"

#include <QPrinter>

#include <memory>
#include <string>

class CAppPrinter
{
public:
    CAppPrinter();

    // TRUE when there is a printer or a PDF file to print on.
    bool IsAvailable() const;
    QPrinter& Printer() { return *m_pPrinter; }
    // Prints into a PDF file from now on (an empty path: back to the default printer).
    void SetPdfFile(const std::string& path);
    void SetOrientation(BOOL bPortrait);

private:
    std::unique_ptr<QPrinter> m_pPrinter;
    bool m_bHasPrinter = false;
};
