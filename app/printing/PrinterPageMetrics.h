#pragma once
// A paint device with a printer's printable area and resolution that draws nothing. The preview
// begins its printout on it, so that the page is measured as the printer measures it (line
// height, lines per page, column widths) and the shown pages break where the printed ones do.
#include <QPaintDevice>
#include <QSize>

#include <memory>

class QPaintEngine;
class QPrinter;

class CPrinterPageMetrics : public QPaintDevice
{
public:
    // The printer's printable area in its device pixels at its resolution.
    explicit CPrinterPageMetrics(const QPrinter& printer);
    CPrinterPageMetrics(QSize pixels, int nDpiX, int nDpiY);
    ~CPrinterPageMetrics() override;
    CPrinterPageMetrics(const CPrinterPageMetrics&) = delete;
    CPrinterPageMetrics& operator=(const CPrinterPageMetrics&) = delete;

    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric m) const override;

private:
    QSize m_size;
    int m_nDpiX;
    int m_nDpiY;
    std::unique_ptr<QPaintEngine> m_pEngine;
};
