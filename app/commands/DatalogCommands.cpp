#include "app/commands/DatalogCommands.h"

#include "app/AccessLevel.h"
#include "app/MainFrame.h"
#include "app/Zant32App.h"
#include "app/dialogs/DatalogInfoDlg.h"
#include "app/dialogs/DatalogLineEditDlg.h"
#include "app/document/Zant32Doc.h"

BOOL CDatalogCommands::AskBoardInformation(const CZant32App& app, CDatalogInfo& info, std::vector<CDatalogLine>& lines,
                                           const std::string& boardPath)
{
    CDatalogInfoDlg dlg(&info, &lines, boardPath.c_str(), app.GetMainFrame());
    dlg.m_bDupeCheck = app.m_bDupeCheckSerialNumbers;
    for (int i = 0; i < 4; ++i)
        dlg.m_strUserCaption[i] = app.m_strUserField[i];
    dlg.m_crPass = app.GetColour(725);
    dlg.m_crFail = app.GetColour(726);
    return dlg.DoModal() == IDOK ? TRUE : FALSE;
}

void CDatalogCommands::EditDatalogLine(CZant32Doc& doc, int index, QWidget* parent)
{
    if (index < 0 || index >= static_cast<int>(doc.m_DatalogLines.size()))
        return;
    IDocumentHost* host = doc.GetHost();
    if (host == nullptr || !host->CheckAccessLevel(AccessAdministrator))
        return;
    CDatalogLineEditDlg dlg(doc.m_DatalogLines[static_cast<std::size_t>(index)], parent);
    // "Result", then the columns the datalog pane shows, once it names them.
    dlg.m_Fields = CDatalogLineEditDlg::BuildFieldList({}, host->GetColumnCaptions());
    if (dlg.DoModal() != IDOK)
        return;
    doc.ReplaceDatalogLine(index, dlg.m_Line);
}
