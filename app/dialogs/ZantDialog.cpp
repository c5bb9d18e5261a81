#include "app/dialogs/ZantDialog.h"

#include "app/ModalRunner.h"

#include <QBoxLayout>
#include <QDialogButtonBox>

CZantDialog::CZantDialog(const QString& caption, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(caption);
}

int CZantDialog::DoModal()
{
    OnInitDialog();
    return CModalRunner::Run(*this) == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CZantDialog::OnOK()
{
    DoDataExchange(true);
    QDialog::accept();
}

QDialogButtonBox* CZantDialog::AddButtons(QBoxLayout* layout, bool bCancel)
{
    m_pButtons =
        new QDialogButtonBox(bCancel ? (QDialogButtonBox::Ok | QDialogButtonBox::Cancel) : QDialogButtonBox::Ok, this);
    connect(m_pButtons, &QDialogButtonBox::accepted, this, &CZantDialog::accept);
    connect(m_pButtons, &QDialogButtonBox::rejected, this, &CZantDialog::reject);
    layout->addWidget(m_pButtons);
    return m_pButtons;
}
