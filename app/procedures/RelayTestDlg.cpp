/*
 * Builds a checkbox for each of four channels and, on a click, turns all the boxes into one bit
 * mask that goes to the instrument. An empty channel set is sent when the dialog is destroyed.
 */
#include "app/procedures/RelayTestDlg.h"

#include "app/QtText.h"
#include "foundation/StringTable.h"
#include "instrument/ZantUSB.h"
#include "model/CH.h"
#include "resources/StringIds.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

CRelayTestDlg::CRelayTestDlg(CZantUSB* pInstrument, QWidget* parent)
    : CZantDialog(ToQt(LoadStr(IDS_RT_TITLE)), parent), m_pInstrument(pInstrument)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(ToQt(LoadStr(IDS_RT_HINT)), this));
    const UINT names[4] = {IDS_CAL_CH1, IDS_CAL_CH2, IDS_CAL_CH3, IDS_CAL_CH4};
    for (int i = 0; i < 4; ++i)
    {
        m_pChannels[i] = new QCheckBox(ToQt(LoadStr(names[i])), this);
        layout->addWidget(m_pChannels[i]);
        // clicked follows the user's action, not setChecked, so ticking a box from code would
        // leave the relays as they are.
        connect(m_pChannels[i], &QCheckBox::clicked, this, [this] { OnChannelClicked(); });
    }
    AddButtons(layout, false);
}

CRelayTestDlg::~CRelayTestDlg()
{
    if (m_pInstrument != nullptr)
        m_pInstrument->SetChannels(CCH(), TRUE, TRUE);
}

void CRelayTestDlg::OnChannelClicked()
{
    // Box i sets bit i: boxes 0 and 2 checked give 1 | 4 = 5.
    int mask = 0;
    for (int i = 0; i < 4; ++i)
        if (m_pChannels[i]->isChecked())
            mask |= 1 << i;
    m_pInstrument->SetChannels(CCH(mask), TRUE, TRUE);
}
