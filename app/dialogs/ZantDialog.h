#pragma once
// Base of the program's dialogs: the caller sets the members, DoModal runs OnInitDialog (which
// shows the members) and the dialog, and OK takes the controls back into the members
// (DoDataExchange with bSave) before the dialog closes. Tests call the same methods.
//
// How to add a dialog: derive from CZantDialog beside the wing that opens it (app/dialogs/ only
// for the small ones several wings share), with its caption and labels from the string table
// (LoadStr(IDS_...), ids of the wing's own range in resources/strings/); build the controls in
// the constructor (AddRow for a label beside its control, AddButtons last), move the members to
// the controls and back in DoDataExchange, and run it with DoModal, which goes through
// CModalRunner so tests answer it without blocking. It is given what it shows by its caller.
#include "foundation/Prompt.h"
#include "foundation/Types.h"

#include <QDialog>

class QDialogButtonBox;
class QBoxLayout;
class QGridLayout;
class QLabel;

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
    // One row of a grid of fields: the label (the string-table text nLabelId) in the first
    // column, the control beside it, in the grid's next free row; returns the label.
    QLabel* AddRow(QGridLayout* grid, UINT nLabelId, QWidget* control);
    QLabel* AddRow(QGridLayout* grid, const QString& label, QWidget* control);
};
