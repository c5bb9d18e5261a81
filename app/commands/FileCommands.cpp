#include "app/commands/FileCommands.h"

#include "app/dialogs/NotesDlg.h"
#include "app/dialogs/RenameDatalogFileDlg.h"
#include "app/document/LegacyBoardConverter.h"
#include "app/document/Zant32Doc.h"

CBoardArchive::DatalogChoice CFileCommands::AskDatalogBeforeSave(const std::string& oldName, const std::string& newName)
{
    CRenameDatalogFileDlg dlg;
    dlg.m_strOldName = oldName;
    dlg.m_strNewName = newName;
    if (dlg.DoModal() != IDOK)
        return CBoardArchive::datalogCancel;
    return dlg.m_nChoice == CRenameDatalogFileDlg::choiceRename ? CBoardArchive::datalogRename
                                                                : CBoardArchive::datalogDelete;
}

std::string CFileCommands::AskWaveformNotes()
{
    CNotesDlg dlg;
    dlg.DoModal();
    return dlg.m_strNotes;
}

void CFileCommands::PromptImportInformation(CZant32Doc& doc)
{
    if (CLegacyBoardConverter::PromptImportInformation(doc.m_Tests))
        doc.ImportInformationTaken();
}
