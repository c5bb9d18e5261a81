/*
 * Fills modal dialogs from the document and hands the edited values back through the document's
 * Apply methods, so Cancel applies no edit.
 */
#include "app/commands/BoardCommands.h"

#include "app/AccessLevel.h"
#include "app/dialogs/BoardSetupDlg.h"
#include "app/dialogs/GroupTestDlg.h"
#include "app/document/Zant32Doc.h"

void CBoardCommands::EditBoardDetails(CZant32Doc& doc, BOOL bReadOnly, QWidget* parent)
{
    CBoardSetupDlg dlg(parent);
    dlg.m_bReadOnly = bReadOnly;
    dlg.m_strTimestamp = doc.FormatTimestamp();
    dlg.m_strBoardType = doc.m_strBoardType;
    dlg.m_strCustomer = doc.m_strCustomer;
    dlg.m_strPartNumber = doc.m_strPartNumber;
    dlg.m_strRevisionNumber = doc.m_strRevisionNumber;
    dlg.m_strNotes = doc.m_strNotes;
    // The dialog runs in both modes, but in read-only mode even OK writes nothing back.
    if (dlg.DoModal() != IDOK || bReadOnly)
        return;
    doc.ApplyBoardDetails(dlg.m_strBoardType, dlg.m_strCustomer, dlg.m_strPartNumber, dlg.m_strRevisionNumber,
                          dlg.m_strNotes);
}

void CBoardCommands::EditGroups(CZant32Doc& doc, QWidget* parent)
{
    IDocumentHost* host = doc.GetHost();
    if (host == nullptr || !host->CheckAccessLevel(AccessAdministrator))
        return;
    // The dialog gets exactly kGroupCount groups; the resize acts on the document's own list and
    // so stays after Cancel.
    if (doc.m_Groups.size() != CZant32Doc::kGroupCount)
        doc.m_Groups.resize(CZant32Doc::kGroupCount);
    CGroupTestDlg dlg(parent);
    dlg.m_Groups = doc.m_Groups;
    if (dlg.DoModal() != IDOK)
        return;
    doc.ApplyEditedGroups(dlg.m_Groups);
}
