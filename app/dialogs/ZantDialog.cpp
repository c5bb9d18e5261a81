/*
 * Runs a dialog modally and gives derived dialogs their buttons and field rows. The button box is
 * connected to accept and reject, whose overrides call the virtual OnOK and OnCancel, so a derived
 * OnOK serves the button and a direct accept call alike.
 */
#include "app/dialogs/ZantDialog.h"

#include "app/ModalRunner.h"
#include "app/QtText.h"
#include "foundation/StringTable.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>

CZantDialog::CZantDialog(const QString& caption, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(caption);
}

int CZantDialog::DoModal()
{
    // Not done in the constructor, where a derived override would not be reached yet. It runs at
    // each DoModal, so the members are shown afresh.
    OnInitDialog();
    return CModalRunner::Run(*this) == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CZantDialog::OnOK()
{
    DoDataExchange(true);
    // The qualified call is needed: a plain accept() would call OnOK again without end.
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

QLabel* CZantDialog::AddRow(QGridLayout* grid, UINT nLabelId, QWidget* control)
{
    return AddRow(grid, ToQt(LoadStr(nLabelId)), control);
}

QLabel* CZantDialog::AddRow(QGridLayout* grid, const QString& label, QWidget* control)
{
    // The next free row: rowCount() counts one empty row in a grid that holds nothing yet.
    const int row = grid->count() == 0 ? 0 : grid->rowCount();
    auto* pLabel = new QLabel(label, this);
    grid->addWidget(pLabel, row, 0);
    // A null control leaves a row with the label alone.
    if (control != nullptr)
        grid->addWidget(control, row, 1);
    return pLabel;
}
