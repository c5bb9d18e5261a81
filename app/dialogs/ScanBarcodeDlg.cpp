/*
 * Takes one line of text and decides on Enter whether it ends the dialog. returnPressed calls
 * accept, which the base passes to OnOK: a web address goes to m_openUrl and the field is emptied
 * for the next scan, while other text, even an empty one, stays in m_strBarcode and closes the
 * dialog.
 */
#include "app/dialogs/ScanBarcodeDlg.h"
#include "resources/StringIds.h"
#include "foundation/StringTable.h"

#include "app/QtText.h"
#include "foundation/Prompt.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

CScanBarcodeDlg::CScanBarcodeDlg(QWidget* parent) : CZantDialog(ToQt(LoadStr(IDS_SCAN_BARCODE)), parent)
{
    m_openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    auto* layout = new QVBoxLayout(this);
    auto* pictures = new QHBoxLayout;
    for (int i = 0; i < 2; ++i)
    {
        auto* label = new QLabel(this);
        label->setPixmap(DrawCodePicture(i));
        pictures->addWidget(label);
    }
    layout->addLayout(pictures);
    m_pEdit = new QLineEdit(this);
    layout->addWidget(m_pEdit);
    // No buttons: Enter is OK, Escape cancels.
    connect(m_pEdit, &QLineEdit::returnPressed, this, &CScanBarcodeDlg::accept);
}

bool CScanBarcodeDlg::IsWebAddress(const std::string& text)
{
    // Strict parsing refuses malformed text and the host test refuses a bare "http:"; "board.zif"
    // has no scheme and counts as plain text.
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}

void CScanBarcodeDlg::OnOK()
{
    m_strBarcode = FromQt(m_pEdit->text());
    if (IsWebAddress(m_strBarcode))
    {
        // Calling an empty std::function would throw, so it is tested first. Failure only beeps;
        // the scan is dropped either way.
        if (!m_openUrl || !m_openUrl(QUrl(ToQt(m_strBarcode))))
            CPrompt::Get().Beep();
        m_strBarcode.clear();
        m_pEdit->clear();
        return;
    }
    QDialog::accept();
}

QPixmap CScanBarcodeDlg::DrawCodePicture(int nVariant)
{
    // A 21 x 21 module pattern with the three finder squares, 100 x 100 pixels.
    QPixmap pm(100, 100);
    pm.fill(Qt::white);
    QPainter p(&pm);
    // 21 modules of 4 pixels starting at 8 end at 92, which leaves the same 8 pixel margin on the
    // far side.
    const int cell = 4, origin = 8;
    auto module = [&](int x, int y) { p.fillRect(origin + x * cell, origin + y * cell, cell, cell, Qt::black); };
    auto finder = [&](int x0, int y0)
    {
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 7; ++x)
                if (x == 0 || y == 0 || x == 6 || y == 6 || (x >= 2 && x <= 4 && y >= 2 && y <= 4))
                    module(x0 + x, y0 + y);
    };
    finder(0, 0);
    finder(14, 0);
    finder(0, 14);
    unsigned seed = nVariant == 0 ? 0x2F6Bu : 0x51C3u;
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 21; ++x)
        {
            // Each finder corner keeps 8 x 8 modules: the 7 x 7 square plus a blank row and column
            // on its inner sides.
            const bool inFinder = (x < 8 && y < 8) || (x > 12 && y < 8) || (x < 8 && y > 12);
            // The fixed start values give the same picture each time; unsigned overflow simply
            // wraps.
            seed = seed * 1103515245u + 12345u;
            if (!inFinder && ((seed >> 16) & 1u))
                module(x, y);
        }
    return pm;
}
