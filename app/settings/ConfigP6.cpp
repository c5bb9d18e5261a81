/*
 * Edits three folders, each either its default or a custom path, with one group of controls per
 * folder. m_strFolder holds the folders in use and m_strCustom the custom path to bring back when
 * the user returns from the default. The radio buttons lead to SetDefaultPath and SetCustomPath,
 * which switch the edit and the picker button along with the text. While the page is open the
 * edits hold the latest text, and TakeEdits copies them into m_strFolder before that array is
 * used.
 */
#include "app/settings/ConfigP6.h"

#include "app/QtText.h"
#include "app/settings/SettingsText.h"
#include "foundation/Prompt.h"
#include "foundation/StringTable.h"
#include "resources/StringIds.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CConfigP6::CConfigP6(QWidget* parent) : CConfigPage(parent)
{
    auto* layout = new QVBoxLayout(this);
    // Both arrays follow the order of Which, as the loop index selects the texts as well as the
    // members.
    const UINT groups[] = {IDS_PATH_TO_TESTFILES, IDS_PATH_TO_DATALOG_SNAPSHOT_AND, IDS_PATH_TO_CABLE_AND_PROBE};
    const UINT defaults[] = {IDS_DEFAULT_32917, IDS_DEFAULT_SAME_AS_TESTFILE, IDS_DEFAULT_SAME_AS_TESTFILE};
    for (int i = 0; i < kFolderCount; ++i)
    {
        auto* box = new QGroupBox(ToQt(LoadStr(groups[i])), this);
        auto* grid = new QGridLayout(box);
        auto* radios = new QButtonGroup(box);
        m_pDefault[i] = new QRadioButton(ToQt(LoadStr(defaults[i])), box);
        m_pCustom[i] = new QRadioButton(ToQt(LoadStr(IDS_CUSTOM)), box);
        radios->addButton(m_pDefault[i]);
        radios->addButton(m_pCustom[i]);
        m_pEdit[i] = new QLineEdit(box);
        m_pBrowse[i] = new QPushButton(">>", box);
        grid->addWidget(m_pDefault[i], 0, 0);
        grid->addWidget(m_pCustom[i], 0, 1);
        grid->addWidget(m_pEdit[i], 1, 0, 1, 2);
        grid->addWidget(m_pBrowse[i], 1, 2);
        layout->addWidget(box);
        // clicked comes from the user and not from setChecked, so ShowCustom and SetDefaultPath
        // can set the radio buttons without starting these handlers again.
        connect(m_pDefault[i], &QRadioButton::clicked, this, [this, i] { SetDefaultPath(i); });
        connect(m_pCustom[i], &QRadioButton::clicked, this, [this, i] { SetCustomPath(i); });
        connect(m_pBrowse[i], &QPushButton::clicked, this, [this, i] { BrowsePath(i); });
    }
    layout->addStretch(1);
}

std::string CConfigP6::DefaultPath(int which) const
{
    // The parts are joined as they are, so m_strExeDir has to end with a separator.
    return which == TestFiles ? m_strExeDir + LoadStr(IDS_TESTFILES) + "/" : std::string();
}

void CConfigP6::TakeEdits()
{
    for (int i = 0; i < kFolderCount; ++i)
        m_strFolder[i] = FromQt(m_pEdit[i]->text());
}

void CConfigP6::ShowCustom(int which)
{
    m_pCustom[which]->setChecked(true);
    m_pEdit[which]->setReadOnly(false);
    m_pBrowse[which]->setEnabled(true);
}

void CConfigP6::OnInitDialog()
{
    // Every edit first: setting one folder to its default takes all the edits' values.
    for (int i = 0; i < kFolderCount; ++i)
        m_pEdit[i]->setText(ToQt(m_strFolder[i]));
    for (int i = 0; i < kFolderCount; ++i)
    {
        // An empty folder, or one equal to the default, opens as the default; for the board files
        // an empty folder thereby turns into the default path.
        if (!m_strFolder[i].empty() && !zant::settings::SameFolder(m_strFolder[i], DefaultPath(i)))
        {
            m_strCustom[i] = m_strFolder[i];
            ShowCustom(i);
        }
        else
            SetDefaultPath(i);
    }
    const bool bWaveforms = !m_strFolder[Waveforms].empty();
    // With the default chosen, the waveform edit is disabled outright and not just read-only;
    // SetCustomPath enables it again.
    m_pEdit[Waveforms]->setEnabled(bWaveforms || m_pCustom[Waveforms]->isChecked());
    m_pBrowse[Waveforms]->setEnabled(bWaveforms);
}

void CConfigP6::SetDefaultPath(int which)
{
    if (which < 0 || which >= kFolderCount)
        return;
    // Typed text has to be fetched before the edit is overwritten below, or the custom folder
    // would be lost.
    TakeEdits();
    if (which == TestFiles)
    {
        // The default path itself is not remembered as custom, so a second click on the default
        // radio keeps the earlier custom folder.
        if (!m_strFolder[which].empty() && !zant::settings::SameFolder(m_strFolder[which], DefaultPath(which)))
            m_strCustom[which] = m_strFolder[which];
        m_strFolder[which] = DefaultPath(which);
    }
    else
    {
        // After a first click the folder is empty, and this test keeps a second click from erasing
        // the remembered one.
        if (!m_strFolder[which].empty())
            m_strCustom[which] = m_strFolder[which];
        m_strFolder[which].clear();
    }
    m_pDefault[which]->setChecked(true);
    m_pEdit[which]->setReadOnly(true);
    m_pBrowse[which]->setEnabled(false);
    m_pEdit[which]->setText(ToQt(m_strFolder[which]));
}

void CConfigP6::SetCustomPath(int which)
{
    if (which < 0 || which >= kFolderCount)
        return;
    ShowCustom(which);
    m_pEdit[which]->setEnabled(true);
    m_pEdit[which]->setText(ToQt(m_strCustom[which]));
    // Cancelling the picker leaves the remembered folder in the edit and the custom choice in
    // force.
    BrowsePath(which);
}

void CConfigP6::BrowsePath(int which)
{
    if (which < 0 || which >= kFolderCount)
        return;
    std::string chosen;
    if (!CPrompt::Get().BrowseForFolder(LoadStr(IDS_SELECT_TARGET_FOLDER), chosen) || chosen.empty())
        return;
    m_pEdit[which]->setText(ToQt(zant::settings::WithTrailingSeparator(chosen)));
}

void CConfigP6::OnOK()
{
    TakeEdits();
    // Custom folders get their trailing separator here, also when they were typed by hand; default
    // ones are stored as they stand.
    for (int i = 0; i < kFolderCount; ++i)
        if (m_pCustom[i]->isChecked())
            m_strFolder[i] = zant::settings::WithTrailingSeparator(m_strFolder[i]);
}
