#include "app/printing/AppPrinter.h"

#include <QFile>
#include <QPageLayout>
#include <QPrinterInfo>

CAppPrinter::CAppPrinter()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    m_bHasPrinter = !info.isNull();
    m_pPrinter = m_bHasPrinter ? std::make_unique<QPrinter>(info, QPrinter::HighResolution)
                               : std::make_unique<QPrinter>(QPrinter::HighResolution);
}

bool CAppPrinter::IsAvailable() const
{
    return m_bHasPrinter || !m_pPrinter->outputFileName().isEmpty();
}

void CAppPrinter::SetPdfFile(const std::string& path)
{
    if (path.empty())
    {
        m_pPrinter->setOutputFileName(QString());
        m_pPrinter->setOutputFormat(QPrinter::NativeFormat);
        return;
    }
    m_pPrinter->setOutputFormat(QPrinter::PdfFormat);
    m_pPrinter->setOutputFileName(QFile::decodeName(QByteArray::fromStdString(path)));
}

void CAppPrinter::SetOrientation(BOOL bPortrait)
{
    m_pPrinter->setPageOrientation(bPortrait ? QPageLayout::Portrait : QPageLayout::Landscape);
}
