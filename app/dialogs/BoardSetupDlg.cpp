#include "app/dialogs/BoardSetupDlg.h"

#include "app/QtText.h"
#include "foundation/StringTable.h"
#include "resources/StringIds.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

CBoardSetupDlg::CBoardSetupDlg(QWidget* parent) : CZantDialog(kCaption, parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_pTimestamp = new QLabel(this);
    m_pBoardType = new QLineEdit(this);
    m_pCustomer = new QLineEdit(this);
    m_pPartNumber = new QLineEdit(this);
    m_pRevisionNumber = new QLineEdit(this);
    m_pNotes = new QPlainTextEdit(this);
    form->addRow("Date", m_pTimestamp);
    form->addRow("Part Number", m_pPartNumber);
    form->addRow("Board Type", m_pBoardType);
    form->addRow("Customer", m_pCustomer);
    form->addRow("Revision Number", m_pRevisionNumber);
    form->addRow("Notes", m_pNotes);
    layout->addLayout(form);
    AddButtons(layout);
}

void CBoardSetupDlg::OnInitDialog()
{
    CZantDialog::OnInitDialog();
    if (!m_bReadOnly)
        return;
    setWindowTitle(QString(kCaption) + " - " + ToQt(LoadStr(IDS_READ_ONLY)));
    for (QLineEdit* e : {m_pBoardType, m_pCustomer, m_pPartNumber, m_pRevisionNumber})
        e->setReadOnly(true);
    m_pNotes->setReadOnly(true);
    if (QPushButton* cancel = m_pButtons->button(QDialogButtonBox::Cancel))
        cancel->hide();
}

void CBoardSetupDlg::DoDataExchange(bool bSave)
{
    if (bSave)
    {
        m_strBoardType = FromQt(m_pBoardType->text());
        m_strCustomer = FromQt(m_pCustomer->text());
        m_strPartNumber = FromQt(m_pPartNumber->text());
        m_strRevisionNumber = FromQt(m_pRevisionNumber->text());
        // The notes keep the board file's CR LF line ends.
        m_strNotes = FromQt(m_pNotes->toPlainText().replace("\n", "\r\n"));
        return;
    }
    m_pTimestamp->setText(ToQt(m_strTimestamp));
    m_pBoardType->setText(ToQt(m_strBoardType));
    m_pCustomer->setText(ToQt(m_strCustomer));
    m_pPartNumber->setText(ToQt(m_strPartNumber));
    m_pRevisionNumber->setText(ToQt(m_strRevisionNumber));
    m_pNotes->setPlainText(ToQt(m_strNotes).replace("\r\n", "\n"));
}
