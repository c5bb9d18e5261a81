/*
 * Edits the prompt, beep and warning settings held in the public members, which must be set before
 * OnInitDialog shows them. The handlers end in UpdateControls, which enables the controls and
 * shows the file names to match the present state. The beep switches, the sound files and a delay
 * switched by its box change in the members as the user clicks, while the confirmations and typed
 * numbers wait for OnOK. The delay and the two warnings have no separate on/off member: zero means
 * off.
 */
#include "app/settings/ConfigP3.h"

#include "app/QtText.h"
#include "app/SoundPlayer.h"
#include "foundation/FilePath.h"
#include "foundation/Numbers.h"
#include "foundation/Prompt.h"
#include "foundation/StringTable.h"
#include "foundation/controls/DoubleEdit.h"
#include "resources/StringIds.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CConfigP3::CConfigP3(QWidget* parent) : CConfigPage(parent)
{
    auto* layout = new QVBoxLayout(this);
    m_pConfirmDelete = new QCheckBox(ToQt(LoadStr(IDS_CONFIRM_DELETE_OF_TEST)), this);
    m_pShowNotes = new QCheckBox(ToQt(LoadStr(IDS_DISPLAY_NOTES_ON_FILE_LOAD)), this);
    m_pSetupOnNew = new QCheckBox(ToQt(LoadStr(IDS_ENTER_BOARD_DETAILS_ON_FILE)), this);
    m_pConfirmClear = new QCheckBox(ToQt(LoadStr(IDS_CONFIRM_CLEAR_OF_CURRENT_BOARD)), this);
    for (QCheckBox* box : {m_pConfirmDelete, m_pShowNotes, m_pSetupOnNew, m_pConfirmClear})
        layout->addWidget(box);

    auto* sounds = new QGridLayout;
    m_pBeepOnPass = new QCheckBox(ToQt(LoadStr(IDS_BEEP_ON_PASS)), this);
    m_pPassFile = new QLabel(this);
    m_pPassBrowse = new QPushButton(">>", this);
    m_pBeepOnFail = new QCheckBox(ToQt(LoadStr(IDS_BEEP_ON_FAIL)), this);
    m_pFailFile = new QLabel(this);
    m_pFailBrowse = new QPushButton(">>", this);
    sounds->addWidget(m_pBeepOnPass, 0, 0);
    sounds->addWidget(m_pPassFile, 0, 1);
    sounds->addWidget(m_pPassBrowse, 0, 2);
    sounds->addWidget(m_pBeepOnFail, 1, 0);
    sounds->addWidget(m_pFailFile, 1, 1);
    sounds->addWidget(m_pFailBrowse, 1, 2);
    sounds->setColumnStretch(1, 1);
    layout->addLayout(sounds);

    auto* warnings = new QGridLayout;
    m_pRelayBox = new QCheckBox(ToQt(LoadStr(IDS_DISPLAY_RELAY_END_OF_LIFE)), this);
    m_pRelayPercent = new CDoubleEdit(this);
    m_pCalBox = new QCheckBox(ToQt(LoadStr(IDS_DISPLAY_CALIBRATION_DUE_WARNING_AT)), this);
    m_pCalDays = new CDoubleEdit(this);
    m_pDelayBox = new QCheckBox(ToQt(LoadStr(IDS_DELAY_BEFORE_AUTO_ADVANCE)), this);
    m_pDelay = new CDoubleEdit(this);
    warnings->addWidget(m_pRelayBox, 0, 0);
    warnings->addWidget(m_pRelayPercent, 0, 1);
    warnings->addWidget(new QLabel("%", this), 0, 2);
    warnings->addWidget(m_pCalBox, 1, 0);
    warnings->addWidget(m_pCalDays, 1, 1);
    warnings->addWidget(new QLabel(ToQt(LoadStr(IDS_DAYS)), this), 1, 2);
    warnings->addWidget(m_pDelayBox, 2, 0);
    warnings->addWidget(m_pDelay, 2, 1);
    warnings->addWidget(new QLabel(ToQt(LoadStr(IDS_SEC)), this), 2, 2);
    layout->addLayout(warnings);
    layout->addStretch(1);

    // The boxes use clicked, which setChecked does not raise, so UpdateControls can set the delay
    // box without running OnDelayBox again.
    connect(m_pDelayBox, &QCheckBox::clicked, this, &CConfigP3::OnDelayBox);
    connect(m_pBeepOnPass, &QCheckBox::clicked, this, &CConfigP3::OnBeepBox);
    connect(m_pBeepOnFail, &QCheckBox::clicked, this, &CConfigP3::OnBeepBox);
    connect(m_pPassBrowse, &QPushButton::clicked, this, [this] { BrowseSound(true); });
    connect(m_pFailBrowse, &QPushButton::clicked, this, [this] { BrowseSound(false); });
    connect(m_pRelayBox, &QCheckBox::clicked, this, &CConfigP3::UpdateControls);
    connect(m_pCalBox, &QCheckBox::clicked, this, &CConfigP3::UpdateControls);
}

void CConfigP3::OnInitDialog()
{
    m_pConfirmDelete->setChecked(m_bConfirmSetupDelete != 0);
    m_pShowNotes->setChecked(m_bShowNotesOnFileLoad != 0);
    m_pSetupOnNew->setChecked(m_bSetupOnNewFile != 0);
    m_pConfirmClear->setChecked(m_bConfirmWaveformClear != 0);
    m_pBeepOnPass->setChecked(m_bBeepOnPass != 0);
    m_pBeepOnFail->setChecked(m_bBeepOnFail != 0);
    m_pDelay->Setup(m_dDelayBeforeAutoAdvance, 0.0, 15.0, "%1.1f");
    // Zero days leaves the box clear, while 30 ticks it and shows 30. The relay percentage below
    // works the same way.
    m_pCalDays->Setup(static_cast<double>(m_nCalDueWarningDays), 0.0, 400.0, "%1.0f");
    m_pCalBox->setChecked(m_nCalDueWarningDays != 0);
    m_pRelayPercent->Setup(static_cast<double>(m_nRelayEOLWarningPercent), 0.0, 99.0, "%1.0f");
    m_pRelayBox->setChecked(m_nRelayEOLWarningPercent != 0);
    // Runs last, since it reads the boxes set above to decide which edits and buttons are enabled.
    UpdateControls();
}

void CConfigP3::UpdateControls()
{
    // The delay box follows the member, not the other way round: 0.2 counts as on and 0.0 as off,
    // with a small threshold instead of a comparison with exact zero. A delay typed into the edit
    // has no effect here until OnOK has taken it.
    const bool bDelay = m_dDelayBeforeAutoAdvance > 0.001;
    m_pDelayBox->setChecked(bDelay);
    m_pDelay->setEnabled(bDelay);
    m_pRelayPercent->setEnabled(m_pRelayBox->isChecked());
    m_pCalDays->setEnabled(m_pCalBox->isChecked());
    m_pPassBrowse->setEnabled(m_pBeepOnPass->isChecked());
    m_pFailBrowse->setEnabled(m_pBeepOnFail->isChecked());
    // An empty file name bypasses CFilePath and gives an empty label.
    m_pPassFile->setText(ToQt(m_strPassWavFile.empty() ? std::string() : CFilePath(m_strPassWavFile).GetPath()));
    m_pFailFile->setText(ToQt(m_strFailWavFile.empty() ? std::string() : CFilePath(m_strFailWavFile).GetPath()));
}

void CConfigP3::TakeBoxes()
{
    m_bBeepOnPass = m_pBeepOnPass->isChecked() ? TRUE : FALSE;
    m_bBeepOnFail = m_pBeepOnFail->isChecked() ? TRUE : FALSE;
}

void CConfigP3::OnDelayBox()
{
    // The member has to change before UpdateControls runs, which would otherwise set the box back
    // to its old state.
    m_dDelayBeforeAutoAdvance = m_pDelayBox->isChecked() ? 0.2 : 0.0;
    m_pDelay->SetValue(m_dDelayBeforeAutoAdvance);
    UpdateControls();
}

// One handler serves both boxes, so it tests both, and the sound of a box that is still ticked
// stays. Ticking a cleared box again starts with no file.
void CConfigP3::OnBeepBox()
{
    if (!m_pBeepOnPass->isChecked())
        m_strPassWavFile.clear();
    if (!m_pBeepOnFail->isChecked())
        m_strFailWavFile.clear();
    TakeBoxes();
    UpdateControls();
}

// The chosen path goes straight into the member, without waiting for OK. Cancelling, or an empty
// path, changes nothing.
void CConfigP3::BrowseSound(bool bPass)
{
    std::string chosen;
    if (!CPrompt::Get().BrowseForFile(true, LoadStr(IDS_NAVIGATE_TO_FILE), LoadStr(IDS_WAV_798), "",
                                      LoadStr(IDS_WAV_FILES_WAV), chosen) ||
        chosen.empty())
        return;
    (bPass ? m_strPassWavFile : m_strFailWavFile) = chosen;
    CSoundPlayer::PlaySoundFile(chosen);
    UpdateControls();
}

void CConfigP3::OnOK()
{
    m_bConfirmSetupDelete = m_pConfirmDelete->isChecked() ? TRUE : FALSE;
    m_bShowNotesOnFileLoad = m_pShowNotes->isChecked() ? TRUE : FALSE;
    m_bSetupOnNewFile = m_pSetupOnNew->isChecked() ? TRUE : FALSE;
    m_bConfirmWaveformClear = m_pConfirmClear->isChecked() ? TRUE : FALSE;
    TakeBoxes();
    // A field the user did not change gives back the value it opened with, not its rounded text.
    for (CDoubleEdit* edit : {m_pDelay, m_pCalDays, m_pRelayPercent})
        edit->Commit();
    // OnDelayBox gives the edit and the member the same value, so an unmodified edit needs no
    // reading.
    if (m_pDelay->m_bModified)
        m_dDelayBeforeAutoAdvance = m_pDelay->GetValue();
    // An unticked box stores 0. A ticked one is read when the user edited the field, and also when
    // the member is 0: if an earlier OnOK stored 0 while the edit still showed 10, ticking the box
    // again brings back 10. A ticked box over a field of 0 stores 0 and so opens unticked.
    if (!m_pRelayBox->isChecked())
        m_nRelayEOLWarningPercent = 0;
    else if (m_pRelayPercent->m_bModified || m_nRelayEOLWarningPercent == 0)
        m_nRelayEOLWarningPercent = zant::TruncToInt(m_pRelayPercent->GetValue());
    // The same rule as for the relay percentage; the edit holds a double, the member whole days.
    if (!m_pCalBox->isChecked())
        m_nCalDueWarningDays = 0;
    else if (m_pCalDays->m_bModified || m_nCalDueWarningDays == 0)
        m_nCalDueWarningDays = zant::TruncToInt(m_pCalDays->GetValue());
}
