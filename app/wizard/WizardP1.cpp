/*
 * Builds the page's controls, fills them from the test once, and on Next turns the checked type
 * and the list index into a channel mask. The open circuit is searched on that mask, and the test
 * is written only after it was found. Only the index links a list entry to its channels, so the
 * order in FillChannelList and the cases of ChannelMaskOf must change together.
 */
#include "app/wizard/WizardP1.h"

#include "app/QtText.h"
#include "foundation/Numbers.h"
#include "foundation/StringTable.h"
#include "foundation/controls/DoubleEdit.h"
#include "model/TestSetup.h"
#include "resources/StringIds.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

CWizardP1::CWizardP1(CTestSetup* pTest, CZantUSB* pInstrument, const QFont* pCaptionFont, const QFont* pAppFont,
                     IPrompt& prompt, QWidget* parent)
    : CWizardPage(pTest, pInstrument, pCaptionFont, pAppFont, prompt, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CaptionLabel(IDS_WZ_LOCATE_PROBE_OPEN));

    auto* types = new QHBoxLayout;
    auto* group = new QButtonGroup(this);
    const UINT typeTexts[] = {IDS_SINGLE_ENDED, IDS_DIFFERENTIAL, IDS_GROUNDLESS_DIFFERENTIAL};
    for (int i = 0; i < 3; ++i)
    {
        m_pType[i] = new QRadioButton(ToQt(LoadStr(typeTexts[i])), this);
        // Button i carries id i + 1, the same number GetCheckedType returns, so the order of
        // typeTexts must follow the type numbers.
        group->addButton(m_pType[i], i + 1);
        types->addWidget(m_pType[i]);
        // clicked is not emitted by setChecked, so initializePage has to call FillChannelList
        // itself after checking the first button.
        connect(m_pType[i], &QRadioButton::clicked, this, [this] { FillChannelList(); });
    }
    types->addStretch(1);
    layout->addLayout(types);

    m_pChannels = new QComboBox(this);
    m_pChannels->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* channelRow = new QHBoxLayout;
    channelRow->addWidget(m_pChannels);
    channelRow->addStretch(1);
    layout->addLayout(channelRow);
    layout->addWidget(CaptionLabel(IDS_WZ_SELECT_CHANNEL));

    auto* grid = new QGridLayout;
    m_pDescription = new QLineEdit(this);
    m_pImpedance = new CDoubleEdit(this);
    grid->addWidget(new QLabel(ToQt(LoadStr(IDS_DESCRIPTION)), this), 0, 0);
    grid->addWidget(m_pDescription, 0, 1, 1, 2);
    grid->addWidget(new QLabel(ToQt(LoadStr(IDS_TE_IMPEDANCE)), this), 1, 0);
    grid->addWidget(m_pImpedance, 1, 1);
    grid->addWidget(new QLabel(ToQt(LoadStr(IDS_OHMS)), this), 1, 2);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addStretch(1);
}

void CWizardP1::initializePage()
{
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    m_pType[0]->setChecked(true);
    FillChannelList();
    m_pImpedance->Setup(m_pTest->m_dNominalZ, 0.1, 250.0, "%1.2f");
    m_pDescription->setText(ToQt(m_pTest->m_strDescription));
}

int CWizardP1::GetCheckedType() const
{
    for (int i = 0; i < 3; ++i)
        if (m_pType[i]->isChecked())
            return i + 1;
    return TypeSingleEnded;
}

void CWizardP1::FillChannelList()
{
    m_pChannels->clear();
    const std::string withType = LoadStr(IDS_WZ_CHANNEL_WITH_TYPE);
    auto add = [this](const std::string& text) { m_pChannels->addItem(ToQt(text)); };
    if (m_pType[1]->isChecked())
    {
        const std::string pair = LoadStr(IDS_TE_CHANNEL_PAIR);
        // Pairs start at channels 1 and 3, giving 1 with 2 and 3 with 4: two entries against four
        // for the other types.
        for (int first : {1, 3})
            add(zant::Format(withType.c_str(), zant::Format(pair.c_str(), first, first + 1).c_str(),
                             LoadStr(IDS_DIFFERENTIAL).c_str()));
    }
    else
    {
        const bool bGroundless = m_pType[2]->isChecked();
        const std::string single = LoadStr(IDS_TE_CHANNEL);
        for (int ch = 1; ch <= 4; ++ch)
        {
            const std::string name = zant::Format(single.c_str(), ch);
            add(bGroundless ? zant::Format(withType.c_str(), name.c_str(), LoadStr(IDS_GROUNDLESS_DIFFERENTIAL).c_str())
                            : name);
        }
    }
    // A change of type drops the earlier choice, since its index may have no counterpart: index 2
    // is channel 3 when single ended, but there is no third pair.
    m_pChannels->setCurrentIndex(0);
}

// Channel n is bit n - 1. Index 1 gives 2 (channel 2) for a single channel, but 12 = 4 + 8
// (channels 3 and 4) for a differential pair. Indexes 2 and 3 need no look at the type because the
// pair list ends at 1; -1, the index of an empty list, gives 0.
int CWizardP1::ChannelMaskOf(int nType, int nIndex)
{
    const bool bDifferential = nType == TypeDifferential;
    switch (nIndex)
    {
    case 0:
        return bDifferential ? 3 : 1;
    case 1:
        return bDifferential ? 12 : 2;
    case 2:
        return 4;
    case 3:
        return 8;
    default:
        return 0;
    }
}

bool CWizardP1::validatePage()
{
    const int nType = GetCheckedType();
    const CCH mask(ChannelMaskOf(nType, m_pChannels->currentIndex()));
    double edge = 0.0;
    double delay = 0.0;
    if (!SearchOpen(mask, edge, delay))
    {
        // Without the open no probe length can be told: the probe is placed again.
        ReportNoEdge(mask);
        return false;
    }
    // SearchOpen leaves its channel switched on; the failing path releases it through
    // ReportNoEdge.
    ReleaseRelays(mask);

    m_pImpedance->Commit();
    m_pTest->m_nTestType = nType;
    // The second page makes its mask from this number and so searches the channels chosen here.
    m_pTest->m_nChannelSetup = static_cast<int>(mask.m_dwMask);
    // With a delay of 5 ns and an edge at 6.25 ns, 1 ns is left after the 0.25 ns offset and goes
    // into the conversion.
    m_pTest->m_dProbeLength = ToTestUnit(edge - (delay + kProbeOffset));
    // A provisional start: the second page sets both ends of the region once it has found the
    // trace's end.
    m_pTest->m_dTestFrom = 0.0;
    m_pTest->m_dNominalZ = m_pImpedance->GetValue();
    m_pTest->m_strDescription = FromQt(m_pDescription->text());
    return true;
}
