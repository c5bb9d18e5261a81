/*
 * Edits a mode and a period in hours and minutes, where the period can be changed in the timed
 * mode alone. OnInitDialog loads the controls from the members, OnSelectMode follows the list
 * while the page is open, and OnOK reads the controls back.
 */
#include "app/settings/ConfigP7.h"

#include "app/QtText.h"
#include "foundation/Numbers.h"
#include "foundation/StringTable.h"
#include "resources/StringIds.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace
{

QLineEdit* DigitsEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    // At most six digits can be typed, so the hours times 60 stay below 60,000,000 and fit an int.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,6}"), edit));
    return edit;
}

} // namespace

CConfigP7::CConfigP7(QWidget* parent) : CConfigPage(parent)
{
    auto* form = new QFormLayout(this);
    m_pMode = new QComboBox(this);
    m_pHours = DigitsEdit(this);
    m_pMinutes = DigitsEdit(this);
    form->addRow(ToQt(LoadStr(IDS_PROMPT_FREQUENCY)), m_pMode);
    form->addRow(ToQt(LoadStr(IDS_HOURS_LABEL)), m_pHours);
    form->addRow(ToQt(LoadStr(IDS_MINUTES_LABEL)), m_pMinutes);
    // activated reports choices by the user and not setCurrentIndex, which is why OnInitDialog
    // calls OnSelectMode itself.
    connect(m_pMode, &QComboBox::activated, this, &CConfigP7::OnSelectMode);
}

void CConfigP7::OnInitDialog()
{
    m_pMode->clear();
    for (UINT id : {IDS_ON_DEMAND, IDS_ON_NEW_FILE, IDS_TIMED})
        m_pMode->addItem(ToQt(LoadStr(id)));
    // A mode outside the three entries falls back to on demand.
    if (m_nMode < 0 || m_nMode > 2)
        m_nMode = 0;
    m_pMode->setCurrentIndex(m_nMode);
    m_pHours->setText(QString::number(m_nHours));
    m_pMinutes->setText(QString::number(m_nMinutes));
    OnSelectMode();
}

void CConfigP7::OnSelectMode()
{
    m_nMode = m_pMode->currentIndex() < 0 ? 0 : m_pMode->currentIndex();
    m_pHours->setEnabled(m_nMode == 2);
    m_pMinutes->setEnabled(m_nMode == 2);
}

void CConfigP7::OnOK()
{
    m_nMode = m_pMode->currentIndex() < 0 ? 0 : m_pMode->currentIndex();
    m_nHours = zant::AtoI(FromQt(m_pHours->text()));
    // The minutes keep their remainder and carry nothing into the hours: 75 gives 15.
    m_nMinutes = zant::AtoI(FromQt(m_pMinutes->text())) % 60;
}
