#pragma once
// "Datalog Rename...": what becomes of a datalog that no longer matches its board file when the
// file is saved: delete it, or rename it to the new name shown.
#include "app/dialogs/ZantDialog.h"

#include <string>

class QLabel;
class QRadioButton;

class CRenameDatalogFileDlg : public CZantDialog
{
    Q_OBJECT

public:
    enum Control
    {
        IDC_OLDNAME = 1075,
        IDC_DELETE = 1076,
        IDC_RENAME = 1077,
        IDC_NEWNAME = 1078,
    };
    enum Choice
    {
        choiceDelete = 0,
        choiceRename = 1,
    };

    explicit CRenameDatalogFileDlg(QWidget* parent = nullptr);
    ~CRenameDatalogFileDlg() override;

    // Members to controls (bSave false) or the choice back into m_nChoice.
    void DoDataExchange(bool bSave) override;
    void OnDeleteClicked();
    void OnRenameClicked();

    QWidget* Control(int id) const;

    std::string m_strOldName;
    std::string m_strNewName;
    int m_nChoice = choiceDelete;

private:
    QLabel* m_pOldName = nullptr;
    QLabel* m_pNewName = nullptr;
    QRadioButton* m_pDelete = nullptr;
    QRadioButton* m_pRename = nullptr;
};
