/*
 * Shows the old and new names of a datalog file and lets the operator choose between deleting and
 * renaming it. OK only puts the choice into m_nChoice; no file is touched here. The two name
 * labels and the two radio buttons carry their numeric ids as object names, which is how Control
 * finds them.
 */
#include "app/dialogs/RenameDatalogFileDlg.h"

#include "app/QtText.h"
#include "foundation/StringTable.h"
#include "resources/StringIds.h"

#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

CRenameDatalogFileDlg::CRenameDatalogFileDlg(QWidget* parent) : CZantDialog(ToQt(LoadStr(IDS_DATALOG_RENAME)), parent)
{
    auto* layout = new QVBoxLayout(this);
    m_pOldName = new QLabel(this);
    m_pOldName->setObjectName(QString::number(IDC_OLDNAME));
    layout->addWidget(m_pOldName);
    layout->addWidget(new QLabel(ToQt(LoadStr(IDS_THE_ABOVE_DATALOG_FILE_WILL)), this));
    m_pDelete = new QRadioButton(ToQt(LoadStr(IDS_DELETE_THE_FILE)), this);
    m_pDelete->setObjectName(QString::number(IDC_DELETE));
    m_pRename = new QRadioButton(ToQt(LoadStr(IDS_RENAME_THE_FILE)), this);
    m_pRename->setObjectName(QString::number(IDC_RENAME));
    layout->addWidget(m_pDelete);
    layout->addWidget(m_pRename);
    m_pNewName = new QLabel(this);
    m_pNewName->setObjectName(QString::number(IDC_NEWNAME));
    layout->addWidget(m_pNewName);
    AddButtons(layout);
    // clicked is not emitted by setChecked, so choosing a button in DoDataExchange runs neither
    // handler.
    connect(m_pDelete, &QRadioButton::clicked, this, &CRenameDatalogFileDlg::OnDeleteClicked);
    connect(m_pRename, &QRadioButton::clicked, this, &CRenameDatalogFileDlg::OnRenameClicked);
}

CRenameDatalogFileDlg::~CRenameDatalogFileDlg() = default;

QWidget* CRenameDatalogFileDlg::Control(int id) const
{
    // Null when no child widget carries the id.
    return findChild<QWidget*>(QString::number(id));
}

void CRenameDatalogFileDlg::DoDataExchange(bool bSave)
{
    if (bSave)
    {
        // The two buttons share one parent and so exclude each other; with Rename unchecked the
        // answer is Delete.
        m_nChoice = m_pRename->isChecked() ? choiceRename : choiceDelete;
        return;
    }
    m_pOldName->setText(ToQt(m_strOldName));
    m_pNewName->setText(ToQt(m_strNewName));
    // Both names show at first, whatever is chosen; the buttons then show or hide the new one.
    (m_nChoice == choiceRename ? m_pRename : m_pDelete)->setChecked(true);
    m_pNewName->setVisible(true);
}

void CRenameDatalogFileDlg::OnDeleteClicked()
{
    m_pNewName->setVisible(false);
}

void CRenameDatalogFileDlg::OnRenameClicked()
{
    m_pNewName->setVisible(true);
}
