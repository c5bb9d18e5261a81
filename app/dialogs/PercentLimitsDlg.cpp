/*
 * Edits a low and a high whole percentage kept in the application settings. OnInitDialog loads
 * them into the members and the base shows them; OnOK reads the fields, corrects the pair and
 * stores it, so Cancel leaves the settings alone.
 */
#include "app/dialogs/PercentLimitsDlg.h"
#include "resources/StringIds.h"
#include "foundation/StringTable.h"
#include "app/QtText.h"

#include "app/AppSettings.h"
#include "foundation/Numbers.h"

#include <QGridLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QVBoxLayout>

CPercentLimitsDlg::CPercentLimitsDlg(QWidget* parent) : CZantDialog(ToQt(LoadStr(IDS_CAPTION_SET_PERCENTAGE_LIMITS)), parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    m_pHigh = new QLineEdit(this);
    m_pLow = new QLineEdit(this);
    // The range is wider than 0 to 100, so 150 can be typed and is left to Correct. The field is
    // the validator's parent because setValidator takes no ownership.
    m_pHigh->setValidator(new QIntValidator(-100000, 100000, m_pHigh));
    m_pLow->setValidator(new QIntValidator(-100000, 100000, m_pLow));
    AddRow(grid, IDS_PERCENT_HI, m_pHigh);
    AddRow(grid, IDS_PERCENT_LO, m_pLow);
    layout->addLayout(grid);
    AddButtons(layout);
}

void CPercentLimitsDlg::OnInitDialog()
{
    // Must come before the base call, which copies the members into the fields.
    m_nLowPercent = static_cast<int>(CAppSettings::GetDWORD("DefaultSnapPercentLo", 20));
    m_nHighPercent = static_cast<int>(CAppSettings::GetDWORD("DefaultSnapPercentHi", 80));
    CZantDialog::OnInitDialog();
}

void CPercentLimitsDlg::DoDataExchange(bool bSave)
{
    if (bSave)
    {
        m_nHighPercent = zant::AtoI(m_pHigh->text().toStdString().c_str());
        m_nLowPercent = zant::AtoI(m_pLow->text().toStdString().c_str());
    }
    else
    {
        m_pHigh->setText(QString::number(m_nHighPercent));
        m_pLow->setText(QString::number(m_nLowPercent));
    }
}

void CPercentLimitsDlg::Correct(int& low, int& high)
{
    // 90 and 40 become 0 and 40.
    if (low < 0 || low >= high)
        low = 0;
    if (high <= 0 || high > 100)
        high = 100;
}

void CPercentLimitsDlg::OnOK()
{
    DoDataExchange(true);
    Correct(m_nLowPercent, m_nHighPercent);
    DoDataExchange(false);
    // Correct has left both at 0 or more, so the unsigned casts change nothing.
    CAppSettings::SetDWORD("DefaultSnapPercentLo", static_cast<DWORD>(m_nLowPercent));
    CAppSettings::SetDWORD("DefaultSnapPercentHi", static_cast<DWORD>(m_nHighPercent));
    QDialog::accept();
}
