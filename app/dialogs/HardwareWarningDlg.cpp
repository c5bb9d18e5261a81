/*
 * Shows one warning text under a title that carries the serial number. The constructor builds the
 * controls, and OnInitDialog fills them from m_nSerialNumber, m_strWarning and m_bExpired, so the
 * caller sets these in between.
 */
#include "app/dialogs/HardwareWarningDlg.h"

#include "app/QtText.h"
#include "foundation/Numbers.h"
#include "foundation/StringTable.h"
#include "resources/StringIds.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CHardwareWarningDlg::CHardwareWarningDlg(QWidget* parent) : CZantDialog(QString(), parent)
{
    auto* layout = new QVBoxLayout(this);
    m_pText = new QLabel(this);
    m_pText->setWordWrap(true);
    m_pText->setAlignment(Qt::AlignCenter);
    m_pText->setMinimumSize(360, 80);
    QFont font = m_pText->font();
    font.setPixelSize(17);
    font.setWeight(QFont::Medium);
    m_pText->setFont(font);
    layout->addWidget(m_pText);
    AddButtons(layout, false);
    m_pButtons->button(QDialogButtonBox::Ok)->setText(ToQt(LoadStr(IDS_CONTINUE_TESTING)));
}

void CHardwareWarningDlg::OnInitDialog()
{
    setWindowTitle(ToQt(zant::Format(LoadStr(IDS_INFORMATION_FOR_SN).c_str(), m_nSerialNumber)));
    m_pText->setText(ToQt(m_strWarning));
    if (m_bExpired)
    {
        // A label does not paint its palette background by default; without this the white text
        // would stand on the normal dialog colour.
        m_pText->setAutoFillBackground(true);
        QPalette pal = m_pText->palette();
        pal.setColor(QPalette::Window, QColor(128, 0, 0));
        pal.setColor(QPalette::WindowText, Qt::white);
        m_pText->setPalette(pal);
    }
}
