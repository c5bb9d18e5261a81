/*
 * Owns one QPrinter that prints to the default printer found at construction or to a PDF file.
 * With neither a printer name nor a PDF path there is none, so Get() returns null and
 * IsAvailable() FALSE. The orientation is remembered, because it has to be applied again whenever
 * a QPrinter is made.
 */
#include "app/printing/AppPrinter.h"

#include <QFile>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

CAppPrinter::CAppPrinter(bool bUseDefault)
{
    if (bUseDefault)
    {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (!info.isNull())
            m_strPrinterName = info.printerName();
    }
    if (!m_strPrinterName.isEmpty())
    {
        m_pPrinter = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(m_strPrinterName), QPrinter::HighResolution);
        SetOrientation(m_bPortrait);
    }
}

CAppPrinter::~CAppPrinter() = default;

BOOL CAppPrinter::IsAvailable() const
{
    return m_pPrinter != nullptr ? TRUE : FALSE;
}

void CAppPrinter::SetPdfFile(const std::string& path)
{
    m_strPdf = path;
    if (!path.empty())
    {
        if (!m_pPrinter)
            m_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_pPrinter->setOutputFormat(QPrinter::PdfFormat);
        m_pPrinter->setOutputFileName(QFile::decodeName(QByteArray::fromStdString(path)));
    }
    else if (m_strPrinterName.isEmpty())
        m_pPrinter.reset();
    else
    {
        // A fresh QPrinter sheds the PDF format and file name set on the old one. Pointers
        // obtained earlier from Get() dangle after this.
        m_pPrinter = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(m_strPrinterName), QPrinter::HighResolution);
    }
    SetOrientation(m_bPortrait);
}

void CAppPrinter::SetOrientation(BOOL bPortrait)
{
    m_bPortrait = bPortrait;
    if (m_pPrinter)
        m_pPrinter->setPageOrientation(bPortrait ? QPageLayout::Portrait : QPageLayout::Landscape);
}

QPrinter* CAppPrinter::Get() const
{
    return m_pPrinter.get();
}
