#pragma once
// Base of the program's dialogs: the caller sets the members, DoModal runs OnInitDialog (which
// shows the members) and the dialog, and OK takes the controls back into the members
// (DoDataExchange with bSave) before the dialog closes. Tests call the same methods.
#include "foundation/Prompt.h"

#include <QDialog>

class QDialogButtonBox;
class QBoxLayout;

class CZantDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CZantDialog(const QString& caption, QWidget* parent = nullptr);

    // IDOK or IDCANCEL.
    int DoModal();

    virtual void OnInitDialog() { DoDataExchange(false); }
    // bSave: controls into members; otherwise members into controls.
    virtual void DoDataExchange(bool bSave) {}
    virtual void OnOK();
    virtual void OnCancel() { QDialog::reject(); }

    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }

    QDialogButtonBox* m_pButtons = nullptr;

protected:
    // OK (and Cancel) below the dialog's controls.
    QDialogButtonBox* AddButtons(QBoxLayout* layout, bool bCancel = true);
};
