#pragma once
// The application's printer: one printer for every printout, set up on the system's default
// printer at start. It can be pointed at a PDF file instead, so that everything prints
// without a printer (tests, and a station that has none).
#include "foundation/Types.h"

#include <QString>

#include <memory>
#include <string>

class QPrinter;

class CAppPrinter
{
public:
    // With bUseDefault the system's default printer, if there is one; else none until
    // SetPdfFile.
    explicit CAppPrinter(bool bUseDefault = true);
    ~CAppPrinter();
    CAppPrinter(const CAppPrinter&) = delete;
    CAppPrinter& operator=(const CAppPrinter&) = delete;

    // TRUE when there is a printer (or a PDF file) to print on.
    BOOL IsAvailable() const;
    // Prints into the PDF file at path (the OS's bytes) from now on; an empty path goes back
    // to the default printer.
    void SetPdfFile(const std::string& path);
    std::string GetPdfFile() const { return m_strPdf; }
    // Portrait or landscape for the next printout.
    void SetOrientation(BOOL bPortrait);
    BOOL IsPortrait() const { return m_bPortrait; }
    // The printer itself; nullptr when none is available.
    QPrinter* Get() const;

private:
    std::unique_ptr<QPrinter> m_pPrinter;
    QString m_strPrinterName; // the default printer at start (empty: none)
    std::string m_strPdf;
    BOOL m_bPortrait = FALSE;
};
