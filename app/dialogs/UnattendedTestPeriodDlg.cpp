/*
 * Edits one number of milliseconds kept as a setting. DoDataExchange is not used: OnInitDialog
 * fills the field from the setting, and OnOK parses the field and stores the result, both holding
 * the value to at least kMinPeriodMs.
 */
#include "app/dialogs/UnattendedTestPeriodDlg.h"
#include "resources/StringIds.h"
#include "foundation/StringTable.h"

#include "app/AppSettings.h"
#include "app/QtText.h"
#include "foundation/Numbers.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

CUnattendedTestPeriodDlg::CUnattendedTestPeriodDlg(QWidget* parent) : CZantDialog(ToQt(LoadStr(IDS_CAPTION_TEST_PERIOD)), parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(ToQt(LoadStr(IDS_INPUT_TEST_SEPERATION_IN_MILLISECONDS)), this));
    auto* row = new QHBoxLayout;
    m_pPeriod = new QLineEdit(this);
    m_pPeriod->setObjectName("1433");
    row->addWidget(m_pPeriod);
    row->addWidget(new QLabel(ToQt(LoadStr(IDS_MS_UNIT)), this));
    layout->addLayout(row);
    AddButtons(layout);
}

void CUnattendedTestPeriodDlg::OnInitDialog()
{
    // The setting is unsigned: cast directly, 4000000000 would turn negative and be raised to just
    // 1500 instead of being capped at 2147483647. A stored 1000 shows as 1500.
    const DWORD stored = CAppSettings::GetDWORD(kSettingName, static_cast<DWORD>(kDefaultPeriodMs));
    // A stored value beyond the int range counts as long enough.
    m_nPeriodMs = stored > 0x7FFFFFFFu ? 0x7FFFFFFF : std::max(static_cast<int>(stored), kMinPeriodMs);
    m_pPeriod->setText(ToQt(zant::Format("%i", m_nPeriodMs)));
}

void CUnattendedTestPeriodDlg::OnOK()
{
    m_nPeriodMs = ParsePeriod(FromQt(m_pPeriod->text()));
    CAppSettings::SetDWORD(kSettingName, static_cast<DWORD>(m_nPeriodMs));
    QDialog::accept();
}

int CUnattendedTestPeriodDlg::ParsePeriod(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    // A text of blanks alone gives npos, for which substr would throw, so it becomes an empty
    // string instead.
    const std::string trimmed = first == std::string::npos ? std::string() : text.substr(first);
    return std::max(zant::AtoI(trimmed.c_str()), kMinPeriodMs);
}
