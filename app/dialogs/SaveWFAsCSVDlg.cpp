/*
 * Offers three point counts as radio buttons, where kPointChoices[i] is both the caption and the
 * value of m_pRadio[i]. OnOK turns the checked button into m_nPoints, which Cancel leaves as it
 * was.
 */
#include "app/dialogs/SaveWFAsCSVDlg.h"
#include "resources/StringIds.h"
#include "foundation/StringTable.h"
#include "app/QtText.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{
constexpr int kPointChoices[3] = {250, 500, 1000};
}

CSaveWFAsCSVDlg::CSaveWFAsCSVDlg(QWidget* parent) : CZantDialog(ToQt(LoadStr(IDS_CAPTION_SAVE_WAVEFORM_AS_CSV)), parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(ToQt(LoadStr(IDS_DATA_POINTS)), this);
    auto* boxLayout = new QVBoxLayout(box);
    for (int i = 0; i < 3; ++i)
    {
        // The shared parent makes the three buttons exclude each other.
        m_pRadio[i] = new QRadioButton(QString::number(kPointChoices[i]), box);
        boxLayout->addWidget(m_pRadio[i]);
    }
    layout->addWidget(box);
    AddButtons(layout);
}

void CSaveWFAsCSVDlg::OnInitDialog()
{
    // Each opening starts at 1000, whatever m_nPoints holds.
    m_pRadio[2]->setChecked(true);
}

void CSaveWFAsCSVDlg::OnOK()
{
    m_nPoints = 0;
    for (int i = 0; i < 3; ++i)
    {
        if (m_pRadio[i]->isChecked())
        {
            m_nPoints = kPointChoices[i];
            break;
        }
    }
    QDialog::accept();
}
