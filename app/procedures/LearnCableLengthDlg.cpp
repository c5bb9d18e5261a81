/*
 * Lets the user pick channels, has the instrument learn the delay of their cables and shows the
 * delay it holds for each. The channel boxes are turned into a channel mask, bit 0 for the first,
 * and the same numbering selects the delay for each label. Learned values stay in the instrument;
 * the dialog keeps no copy and reads them again after each attempt.
 */
#include "app/procedures/LearnCableLengthDlg.h"

#include "app/QtText.h"
#include "foundation/Numbers.h"
#include "foundation/OrvinEngineeringFmt.h"
#include "foundation/Prompt.h"
#include "foundation/StringTable.h"
#include "instrument/ZantUSB.h"
#include "model/CH.h"
#include "resources/StringIds.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

CLearnCableLengthDlg::CLearnCableLengthDlg(CZantUSB* pInstrument, QWidget* parent)
    : CZantDialog(ToQt(LoadStr(IDS_LCL_TITLE)), parent), m_pInstrument(pInstrument)
{
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(ToQt(LoadStr(IDS_LCL_SELECT)), this);
    auto* grid = new QGridLayout(group);
    const UINT names[4] = {IDS_CAL_CH1, IDS_CAL_CH2, IDS_CAL_CH3, IDS_CAL_CH4};
    for (int i = 0; i < 4; ++i)
    {
        m_pChannels[i] = new QCheckBox(ToQt(LoadStr(names[i])), group);
        m_pDelays[i] = new QLabel(group);
        m_pDelays[i]->setMinimumWidth(110);
        grid->addWidget(m_pChannels[i], i, 0);
        grid->addWidget(m_pDelays[i], i, 1);
    }
    m_pAll = new QCheckBox(ToQt(LoadStr(IDS_LCL_ALL)), group);
    grid->addWidget(m_pAll, 4, 0);
    layout->addWidget(group);
    layout->addWidget(new QLabel(ToQt(LoadStr(IDS_LCL_REMOVE_PROBES)), this));
    m_pLearn = new QPushButton(ToQt(LoadStr(IDS_LCL_LEARN)), this);
    layout->addWidget(m_pLearn);
    m_pDate = new QLabel(this);
    layout->addWidget(m_pDate);
    AddButtons(layout, false);
    connect(m_pAll, &QCheckBox::clicked, this, [this] { OnAll(); });
    connect(m_pLearn, &QPushButton::clicked, this, [this] { OnLearn(); });
}

void CLearnCableLengthDlg::OnInitDialog()
{
    // Setting the box from code does not emit clicked, so OnAll is called directly to bring the
    // channel boxes in line.
    m_pAll->setChecked(true);
    OnAll();
    ShowDelays();
}

// While "all" is checked the channel boxes are checked and locked; unchecking it clears and
// unlocks them, so the selection starts empty.
void CLearnCableLengthDlg::OnAll()
{
    const bool bAll = m_pAll->isChecked();
    for (QCheckBox* box : m_pChannels)
    {
        box->setChecked(bAll);
        box->setEnabled(!bAll);
    }
    CZantUSB::Time t = 0;
    m_pInstrument->GetCableCalTime(t);
    std::string text;
    const std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    // No learning held (time 0): no date.
    if (t != 0 && localtime_r(&tt, &tm) != nullptr)
    {
        std::ostringstream out;
        // The classic locale keeps day and month names in English on every station.
        out.imbue(std::locale::classic());
        out << std::put_time(&tm, LoadStr(IDS_CAL_LEARN_TIME_FMT).c_str());
        text = out.str();
    }
    m_pDate->setText(ToQt(text));
}

void CLearnCableLengthDlg::OnLearn()
{
    // The first and third boxes give 1 + 4 = 5. With no box checked nothing is learned.
    int mask = 0;
    for (int i = 0; i < 4; ++i)
        if (m_pChannels[i]->isChecked())
            mask |= 1 << i;
    if (mask == 0)
        return;
    if (!m_pInstrument->LearnCableLength(CCH(mask)))
        CPrompt::Message(LoadStr(IDS_CAL_WRITE_FAILED), MB_OK | MB_ICONEXCLAMATION);
    // Runs after a failure too, so the labels show what the instrument then holds.
    ShowDelays();
}

void CLearnCableLengthDlg::ShowDelays()
{
    for (int i = 0; i < 4; ++i)
        m_pDelays[i]->setText(
            ToQt(COrvinEngineeringFmt(m_pInstrument->GetChannelDelay(CCH(1 << i)), "%1.3e").Format()));
}
