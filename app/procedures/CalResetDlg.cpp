/*
 * Shows three check boxes and copies their states to and from the public BOOL members, which the
 * caller reads once the dialog is accepted.
 */
#include "app/procedures/CalResetDlg.h"

#include "app/QtText.h"
#include "foundation/StringTable.h"
#include "resources/StringIds.h"

#include <QCheckBox>
#include <QVBoxLayout>

CCalResetDlg::CCalResetDlg(QWidget* parent) : CZantDialog(ToQt(LoadStr(IDS_CAL_RESET_CAPTION)), parent)
{
    auto* layout = new QVBoxLayout(this);
    m_pPair12 = new QCheckBox(ToQt(LoadStr(IDS_CAL_RESET_PAIR12)), this);
    m_pPair34 = new QCheckBox(ToQt(LoadStr(IDS_CAL_RESET_PAIR34)), this);
    m_pRestart = new QCheckBox(ToQt(LoadStr(IDS_CAL_RESET_RESTART)), this);
    layout->addWidget(m_pPair12);
    layout->addWidget(m_pPair34);
    layout->addWidget(m_pRestart);
    AddButtons(layout, true);
}

void CCalResetDlg::DoDataExchange(bool bSave)
{
    // True copies the boxes into the members, false sets the boxes from the members. The members
    // start as TRUE, so unless the caller changes them the boxes come up ticked.
    if (bSave)
    {
        m_bResetPair12 = m_pPair12->isChecked() ? TRUE : FALSE;
        m_bResetPair34 = m_pPair34->isChecked() ? TRUE : FALSE;
        m_bRestartPair = m_pRestart->isChecked() ? TRUE : FALSE;
    }
    else
    {
        m_pPair12->setChecked(m_bResetPair12 != FALSE);
        m_pPair34->setChecked(m_bResetPair34 != FALSE);
        m_pRestart->setChecked(m_bRestartPair != FALSE);
    }
}
