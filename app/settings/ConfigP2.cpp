/*
 * Edits the datalog settings held in the public members, without touching any storage itself. The
 * members must be filled before OnInitDialog copies them into the controls, and the settings take
 * the user's input only in OnOK. In between, the folder and caption handlers park switched-off
 * text in m_strCustomFolder and m_strRememberedField, which do change while the page is open. An
 * empty string means "off": for a caption it clears the box, for the folder it selects the
 * default.
 */
#include "app/settings/ConfigP2.h"

#include "app/QtText.h"
#include "app/settings/SettingsText.h"
#include "foundation/Prompt.h"
#include "foundation/StringTable.h"
#include "resources/StringIds.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CConfigP2::CConfigP2(QWidget* parent) : CConfigPage(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(ToQt(LoadStr(IDS_PRINT_STATION_ID)), this));
    m_pStationID = new QLineEdit(this);
    layout->addWidget(m_pStationID);

    auto* fields = new QGridLayout;
    for (int i = 0; i < 4; ++i)
    {
        m_pFieldBox[i] = new QCheckBox(ToQt(LoadStr(IDS_LABEL_USER_FIELD)).arg(i + 1), this);
        m_pField[i] = new QLineEdit(this);
        fields->addWidget(m_pFieldBox[i], i, 0);
        fields->addWidget(m_pField[i], i, 1);
        // The index is captured by value, since the loop variable is gone by the time a box is
        // clicked.
        connect(m_pFieldBox[i], &QCheckBox::clicked, this, [this, i] { OnUserFieldBox(i); });
    }
    layout->addLayout(fields);

    auto* folder = new QGroupBox(ToQt(LoadStr(IDS_PATH_TO_DATALOG_FILE)), this);
    auto* folderLayout = new QGridLayout(folder);
    // These two radios share the group box as parent, which makes them exclude each other. The
    // date radios below have a parent of their own, so a choice in one group leaves the other
    // alone.
    m_pDefault = new QRadioButton(ToQt(LoadStr(IDS_DEFAULT_32917)), folder);
    m_pCustom = new QRadioButton(ToQt(LoadStr(IDS_CUSTOM)), folder);
    m_pFolder = new QLineEdit(folder);
    m_pBrowse = new QPushButton(">>", folder);
    folderLayout->addWidget(m_pDefault, 0, 0);
    folderLayout->addWidget(m_pCustom, 0, 1);
    folderLayout->addWidget(m_pFolder, 1, 0, 1, 2);
    folderLayout->addWidget(m_pBrowse, 1, 2);
    layout->addWidget(folder);
    connect(m_pDefault, &QRadioButton::clicked, this, &CConfigP2::SetDefaultFolder);
    // Cancelling the picker still leaves Custom selected, with the remembered folder in the edit.
    connect(m_pCustom, &QRadioButton::clicked, this,
            [this]
            {
                SetCustomFolder();
                BrowseFolder();
            });
    connect(m_pBrowse, &QPushButton::clicked, this, &CConfigP2::BrowseFolder);

    auto* date = new QGroupBox(ToQt(LoadStr(IDS_DATE_FORMAT)), this);
    auto* dateLayout = new QHBoxLayout(date);
    const UINT formats[] = {IDS_DD_MM_YY, IDS_MM_DD_YY, IDS_YY_MM_DD};
    for (int i = 0; i < 3; ++i)
    {
        m_pDateFormat[i] = new QRadioButton(ToQt(LoadStr(formats[i])), date);
        dateLayout->addWidget(m_pDateFormat[i]);
    }
    layout->addWidget(date);
    m_pDupeCheck = new QCheckBox(ToQt(LoadStr(IDS_CHECK_FOR_DUPLICATE_SERIAL_NUMBERS)), this);
    layout->addWidget(m_pDupeCheck);
    layout->addStretch(1);
}

void CConfigP2::OnInitDialog()
{
    m_pStationID->setText(ToQt(m_strStationID));
    for (int i = 0; i < 4; ++i)
    {
        const bool on = !m_strUserField[i].empty();
        m_pFieldBox[i]->setChecked(on);
        m_pField[i]->setText(ToQt(m_strUserField[i]));
        m_pField[i]->setEnabled(on);
    }
    m_pFolder->setText(ToQt(m_strLogfileDir));
    if (!m_strLogfileDir.empty())
    {
        // SetCustomFolder fills the edit from m_strCustomFolder, so the stored folder has to be
        // copied there first.
        m_strCustomFolder = m_strLogfileDir;
        SetCustomFolder();
    }
    else
        SetDefaultFolder();
    // The format indexes an array of three radios; a value such as 7 or -1 falls back to 0.
    const int format = m_nDateFormat >= 0 && m_nDateFormat <= 2 ? m_nDateFormat : 0;
    m_pDateFormat[format]->setChecked(true);
    m_pDupeCheck->setChecked(m_bDupeCheckSerialNumbers != 0);
}

void CConfigP2::SetCustomFolder()
{
    m_pCustom->setChecked(true);
    m_pFolder->setReadOnly(false);
    m_pBrowse->setEnabled(true);
    m_pFolder->setText(ToQt(m_strCustomFolder));
}

// The edit is remembered only when it holds text: a second click on Default finds it empty and
// must not wipe the folder kept from the first.
void CConfigP2::SetDefaultFolder()
{
    // An empty datalog folder means the datalog lies beside the board file.
    if (!m_pFolder->text().isEmpty())
        m_strCustomFolder = FromQt(m_pFolder->text());
    m_pDefault->setChecked(true);
    m_pFolder->setReadOnly(true);
    m_pBrowse->setEnabled(false);
    m_pFolder->clear();
}

void CConfigP2::BrowseFolder()
{
    std::string chosen;
    if (!CPrompt::Get().BrowseForFolder(LoadStr(IDS_SELECT_TARGET_FOLDER), chosen) || chosen.empty())
        return;
    m_pFolder->setText(ToQt(zant::settings::WithTrailingSeparator(chosen)));
}

// A box that opened unticked has no caption set aside yet, so its first tick gives an empty edit
// to type in.
void CConfigP2::OnUserFieldBox(int index)
{
    if (index < 0 || index >= 4)
        return;
    if (m_pFieldBox[index]->isChecked())
        m_pField[index]->setText(ToQt(m_strRememberedField[index]));
    else
    {
        m_strRememberedField[index] = FromQt(m_pField[index]->text());
        m_pField[index]->clear();
    }
    m_pField[index]->setEnabled(m_pFieldBox[index]->isChecked());
}

// The boxes themselves are not stored. One ticked over an empty caption leaves an empty string, so
// it opens unticked next time.
void CConfigP2::OnOK()
{
    using zant::settings::Trim;
    m_strStationID = FromQt(m_pStationID->text());
    for (int i = 0; i < 4; ++i)
        m_strUserField[i] = Trim(FromQt(m_pField[i]->text()));
    m_strLogfileDir =
        m_pCustom->isChecked() ? zant::settings::WithTrailingSeparator(FromQt(m_pFolder->text())) : std::string();
    for (int i = 0; i < 3; ++i)
        if (m_pDateFormat[i]->isChecked())
            m_nDateFormat = i;
    m_bDupeCheckSerialNumbers = m_pDupeCheck->isChecked() ? TRUE : FALSE;
}
