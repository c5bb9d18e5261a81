/*
 * Builds the password dialog and carries its text between the fields and the string members. The
 * constructor makes both fields, and opening the dialog then sets the prompt and decides whether
 * the second field shows, so the confirm mode must be set before that. The two entries are not
 * compared here; that is left to whoever reads the members.
 */
#include "app/settings/PswdValidate.h"
#include "resources/StringIds.h"

#include "app/QtText.h"
#include "foundation/StringTable.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

const UINT CPswdValidate::kDefaultPromptId = IDS_PASSWORD_REQUIRED_DEFAULT;

CPswdValidate::CPswdValidate(UINT promptId, QWidget* parent)
    : CZantDialog(ToQt(LoadStr(IDS_CAPTION_PASSWORD_VALIDATION)), parent), m_nPromptId(promptId)
{
    auto* layout = new QVBoxLayout(this);
    m_pPrompt = new QLabel(ToQt(LoadStr(kDefaultPromptId)), this);
    m_pPrompt->setWordWrap(true);
    m_pPassword = new QLineEdit(this);
    m_pPassword->setEchoMode(QLineEdit::Password);
    m_pPassword->setPlaceholderText(ToQt(LoadStr(IDS_PASSWORD)));
    m_pConfirm = new QLineEdit(this);
    m_pConfirm->setEchoMode(QLineEdit::Password);
    m_pConfirm->setPlaceholderText(ToQt(LoadStr(IDS_CONFIRM)));
    layout->addWidget(m_pPrompt);
    layout->addWidget(m_pPassword);
    layout->addWidget(m_pConfirm);
    AddButtons(layout);
}

void CPswdValidate::OnInitDialog()
{
    // Id 0 keeps the default prompt that the constructor put in the label.
    if (m_nPromptId != 0)
        m_pPrompt->setText(ToQt(LoadStr(m_nPromptId)));
    m_pConfirm->setVisible(m_bConfirmMode != 0);
    CZantDialog::OnInitDialog();
    m_pPassword->setFocus();
}

void CPswdValidate::DoDataExchange(bool bSave)
{
    if (bSave)
    {
        m_strPassword = FromQt(m_pPassword->text());
        m_strConfirm = FromQt(m_pConfirm->text());
    }
    else
    {
        m_pPassword->setText(ToQt(m_strPassword));
        m_pConfirm->setText(ToQt(m_strConfirm));
    }
}
